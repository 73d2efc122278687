#pragma once
// A reprint's world: the device component with its device in-process (it
// names the history folder and answers "a/"), a history folder of signed
// documents, outputs written to files, and the printer route recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/box_settings.h"
#include "common/text_file.h"
#include "component/web_update_box.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/operations/reprint/reissue.h"
#include "driver/operations/reprint/reprint.h"
#include "support/placement_fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {

class ReprintTest : public ::testing::Test {
protected:
    ReprintTest() {
        componentDir.write("quonports.ini", "com1 = emulated timeout=300 retries=1\r\n");
        box = std::make_unique<component::WebUpdateBox>(componentDir.path(), prompter);
        drv.setPort("com1");
        drv.StatBox = "On-Line";
        serial = BoxSerial(*box, "com1");
        std::string dir, files;
        box->GetDllPath(dir, files);
        history = historyFolderOf(files);
        std::filesystem::create_directories(history);
    }

    // A signature line of 77 characters with this counter and serial number.
    static std::string signatureLine(const std::string& counter, const std::string& serialNumber) {
        return std::string(40, 'A') + " 0001 " + counter + " 2412121200 " + serialNumber;
    }
    // A history copy "serial + counter + suffix" and its "B" file; the signature.
    std::string keep(const std::string& counter, const std::string& suffix, const std::string& document,
                     const std::string& qr = "QR", const std::string& serialNumber = "") {
        const std::string who = serialNumber.empty() ? serial : serialNumber;
        const std::string name = who + counter + suffix;
        const std::string signature = signatureLine(counter, who);
        EXPECT_TRUE(writeFile(history / name, document).ok());
        EXPECT_TRUE(writeFile(history / ("B" + name), signature + "\r\n" + qr).ok());
        return signature;
    }
    ReprintDeps deps() {
        return {drv,         flags,
                prompter,    [this] { return box.get(); },
                raw,         printOut,
                runner,      app.path(),
                work.path(), [this](const std::string& s) { stages.push_back(s); },
                {}};
    }
    ReprintOutcome reprint(std::string reference) {
        lastReference = reference;
        return ReprintInvC_(deps(), lastReference);
    }
    std::string result() const { return ReadWholeFile(work / "Result"); }
    std::string out(const std::string& name) const { return ReadWholeFile(work / name); }
    std::string path(const std::string& name) const { return (work / name).string(); }

    TempDir componentDir, app, work;
    ScriptedPrompter prompter;
    std::unique_ptr<component::WebUpdateBox> box;
    DriverState drv;
    StartupFlags flags;
    FileRawOutput raw;
    RecordingPrintOut printOut;
    RecordingRunner runner;
    std::vector<std::string> stages;
    std::string serial;
    std::filesystem::path history;
    std::string lastReference;
};

}  // namespace quon::testing
