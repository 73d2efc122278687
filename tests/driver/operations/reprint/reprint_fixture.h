#pragma once
// A reprint's world: the device component with its device in-process (it
// names the history folder and answers "a/"), a history folder of signed
// documents, outputs written to files, and the printer route recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/box_settings.h"
#include "common/number_text.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/web_update_box.h"
#include "driver/engine/jobs/execute_all_cmd.h"
#include "driver/engine/jobs/history.h"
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

    // The history folder and the registers of FTP copies, in the App folder.
    HistoryPlace place() const { return {history, ftpCopyRegisterFolder(app.path())}; }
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
    // Copies kept by the engine's own writers: an FTP document's, named by its
    // position in decimal (and registered), and a spool job's, by its printer
    // index in hexadecimal. The signature.
    std::string keepFtp(const std::string& counter, int position, const std::string& document) {
        const std::string signature = signatureLine(counter, serial);
        EXPECT_TRUE(writeCommandHistoryFiles(place(), signature, "QR", std::to_string(position),
                                             work.write("ftp.txt", document))
                        .ok());
        return signature;
    }
    std::string keepSpooled(const std::string& counter, int index, const std::string& document) {
        const std::string signature = signatureLine(counter, serial);
        EXPECT_TRUE(writeHistoryFiles(place(), signature, "QR", Hex2(index), work.write("spooled", document)).ok());
        return signature;
    }
    // "fin" of `count` sources: FTP sources at the positions `ftp`, files of
    // `folder` ("s<position>.txt") elsewhere.
    static std::string sourcesWithFtpAt(const std::set<int>& ftp, int count, const std::filesystem::path& folder) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            if (i > 0) list += ";";
            list += ftp.contains(i) ? "FTP:127.0.0.1|user|secret|/in|doc" + std::to_string(i) + ".txt|" +
                                          (folder / ("ftp" + std::to_string(i) + ".txt")).string()
                                    : (folder / ("s" + std::to_string(i) + ".txt")).string();
        }
        return list;
    }
    // "PrN" of `count` outputs, "out<position>.prn" in the current folder.
    std::string numberedOutputs(int count) const {
        std::string list;
        for (int i = 0; i < count; ++i) list += (i > 0 ? ";" : "") + path("out" + std::to_string(i) + ".prn");
        return list;
    }
    // The position of the one numbered output printed on, which is removed
    // for the next reprint; nothing when none or several were printed.
    std::optional<int> printedOn() {
        std::optional<int> position;
        const auto printed = listFiles(work.path(), "out*.prn");
        for (const std::string& name : printed) {
            if (printed.size() == 1) position = std::stoi(name.substr(3));
            std::filesystem::remove(work / name);
        }
        return position;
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
