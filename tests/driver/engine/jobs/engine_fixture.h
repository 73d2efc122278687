/*
 * Builds, for each test, a signing engine over the real device component, with its device emulated
 * in-process on com1, temporary folders for the spool drive, the working folder and the program
 * folder, and a status view that records every stage it is told. The constructor writes the port
 * file, builds the component, fills the driver state and settings, and builds the engine only
 * after all of these exist. engineDeps lets a test build further engines or spoolers over the same
 * parts with a clock of its own. The helpers spool jobs under this device's name, read back the
 * answer, printer and history files, and ask the device for its total counter.
 */
#pragma once
// The signing engine over the real device component with its device hosted
// in-process, a spool drive, a program's current folder and file outputs:
// everything real but the status window, which records what it was told.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/box_settings.h"
#include "common/process_runner.h"
#include "common/settings/cls_prop.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/web_update_box.h"
#include "driver/engine/jobs/signing_engine.h"
#include "driver/engine/jobs/status_view.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/output/cups_printer_system.h"
#include "driver/output/print_out.h"
#include "emulator/device_model.h"
#include "support/fake_printers.h"
#include "support/recording_status_view.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {

// One Documents.Dat record of 2313 bytes.
inline std::string docTypeRecord(const std::string& key, char copies, char reprint,
                                 const std::vector<std::string>& copyTexts, const std::string& replacement,
                                 const std::string& marker) {
    // The record is a zero-filled block of fixed size, so unwritten bytes read as NUL, and put
    // overwrites in place, keeping the size while each text fits before the next field.
    std::string r(2313, '\0');
    auto put = [&](std::size_t offset, const std::string& text) { r.replace(offset, text.size(), text); };
    put(0, key);
    r[51] = copies;
    r[52] = reprint;
    r[53] = '0';
    // Copy texts take 251-byte slots from offset 54 (54, 305, ...); 54 + 251 * 7 = 1811, so seven
    // texts fill the space before the replacement field.
    for (std::size_t k = 0; k < copyTexts.size(); ++k) put(54 + 251 * k, copyTexts[k]);
    put(1811, replacement);
    put(2062, marker);
    return r;
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        // The port file is written before the component is built over this folder, so com1 is
        // already declared as emulated when device() asks for it.
        componentDir.write("quonports.ini", "com1 = emulated timeout=300 retries=1\r\n");
        box = std::make_unique<component::WebUpdateBox>(componentDir.path(), prompter);
        settings.createTaxFiles = true;
        settings.sDelimiter = "/";
        settings.QRServer = "https://qr.example.gr/check";
        drv.setPort("com1");
        // The serial is read from the component, so the box must exist first; spool() names this
        // device's jobs with it.
        drv.SerialNumber_ = BoxSerial(*box, "com1");
        drv.OutPrnNet_ = (work / "out.prn").string();
        printOutput = std::make_unique<PrintOutput>(printers, graphic, prompter, programDir.path());
        // The engine is built last, on the system clock, with both timers on; the spool folder is
        // created so that a tick finds it.
        engine = std::make_unique<SigningEngine>(engineDeps(clock));
        engine->setTimers(true, true);
        std::filesystem::create_directories(spoolFolder(drive.path()));
    }

    // The engine's parts, with the clock given (a test's own for what it times).
    EngineDeps engineDeps(const IClock& withClock) {
        // The box is handed over as a lambda, so each call reads box at that moment rather than
        // now.
        return EngineDeps{drv,
                          flags,
                          view,
                          prompter,
                          [this] { return box.get(); },
                          withClock,
                          runner,
                          *printOutput,
                          printers,
                          drive.path(),
                          work.path(),
                          programDir.path(),
                          settings};
    }
    emulator::DeviceModel& device() { return *box->emulatedDevice("com1"); }
    // Sends "a/" to com1 and reads field 5 of the reply; stoll throws if that field is not a
    // number. Tests compare this value before and after a tick to count signings.
    long long totalCounter() {
        std::int16_t err = 0;
        std::string reply;
        box->SendCommand_("com1", "a/", err, reply, true, "");
        return std::stoll(replyField(reply, 5));
    }
    // A spool job of this device: job code, printer index, time stamp.
    std::string spool(const std::string& bytes, const std::string& code = "143005", int index = 0,
                      const std::string& serial = "") {
        // The time stamp is fixed, so a job's name varies only with its serial, code and index.
        std::string name = makeJobName(serial.empty() ? drv.SerialNumber_ : serial, code, index, "143005123");
        drive.write("BBox/Spool/" + name, bytes);
        return name;
    }
    std::vector<std::string> spooled() const { return listFiles(spoolFolder(drive.path()), "*"); }
    std::string output() const { return ReadWholeFile(work / "out.prn"); }
    std::string result(const std::string& name = "Result") const { return ReadWholeFile(work / name); }
    // The history folder is derived from the file path the component reports, not from a folder of
    // the test's own.
    std::filesystem::path historyFolder() {
        std::string dir, files;
        box->GetDllPath(dir, files);
        return historyFolderOf(files);
    }

    TempDir componentDir, drive, work, programDir;
    ScriptedPrompter prompter;
    RecordingStatusView view;
    std::unique_ptr<component::WebUpdateBox> box;
    DriverState drv;
    clsProp settings;  // Param2.ini's settings, this test's own
    StartupFlags flags;
    SystemClock clock;
    PosixProcessRunner runner;
    CupsPrinterSystem printers;
    NoGraphicPrinter graphic;
    std::unique_ptr<PrintOutput> printOutput;
    // Declared last, so it is destroyed first, before the parts it was built over.
    std::unique_ptr<SigningEngine> engine;
};

}  // namespace quon::testing
