#pragma once
// The signing engine as the driver runs it, on a spool drive of its own,
// printing to a file, with the device component in the process. The device
// behind the component is either the one the component hosts itself (a
// fresh install) or the emulator program on a TCP port. Every call that
// reaches the device runs on a stopwatch, so that what the engine itself
// costs can be told apart from what the device costs.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/support/measure.h"
#include "common/device/box_settings.h"
#include "common/number_text.h"
#include "common/process_runner.h"
#include "common/settings/cls_prop.h"
#include "common/wildcard.h"
#include "component/web_update_box.h"
#include "driver/engine/jobs/signing_engine.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/output/cups_printer_system.h"
#include "driver/output/print_out.h"
#include "support/fake_printers.h"
#include "support/forwarding_box.h"
#include "support/temp_dir.h"

namespace quon::bench {

// The component with a stopwatch (wall and processor time) on every call.
class TimedBox final : public testing::ForwardingBox {
public:
    using ForwardingBox::ForwardingBox;
    double deviceSeconds = 0;
    double deviceCpuSeconds = 0;
    CpuSplit deviceSplit;

    void SendCommand_(const std::string& p, const std::string& c, std::int16_t& e, std::string& r, bool s,
                      const std::string& u) override {
        timed([&] { ForwardingBox::SendCommand_(p, c, e, r, s, u); });
    }
    void MakeZReport(const std::string& p, std::int16_t& e, std::string& r, bool s, const std::string& u) override {
        timed([&] { ForwardingBox::MakeZReport(p, e, r, s, u); });
    }
    void Sign_(const std::string& p, const std::string& d, std::int16_t& e, std::string& sig, bool s, std::string& q,
               bool dos) override {
        timed([&] { ForwardingBox::Sign_(p, d, e, sig, s, q, dos); });
    }
    void SignElot_(const std::string& p, const std::string& d, std::int16_t& e, std::string& sig, bool s,
                   std::string& q, bool dos) override {
        timed([&] { ForwardingBox::SignElot_(p, d, e, sig, s, q, dos); });
    }
    void SignTest_(const std::string& p, const std::string& d, std::int16_t& e, std::string& sig, bool s,
                   std::string& q, bool dos) override {
        timed([&] { ForwardingBox::SignTest_(p, d, e, sig, s, q, dos); });
    }
    long create_eRecord_from_string(const std::string& text) override {
        long result = 0;
        timed([&] { result = ForwardingBox::create_eRecord_from_string(text); });
        return result;
    }

private:
    template <typename F>
    void timed(F&& call) {
        const double wall = wallSeconds();
        const double cpu = cpuSeconds();
        const CpuSplit split = cpuSplit();
        call();
        deviceSeconds += wallSeconds() - wall;
        deviceCpuSeconds += cpuSeconds() - cpu;
        const CpuSplit after = cpuSplit();
        deviceSplit.user += after.user - split.user;
        deviceSplit.system += after.system - split.system;
    }
};

struct EngineRig {
    // `portLine` maps com1 to a device ("emulated", or the emulator's TCP address).
    explicit EngineRig(const std::string& portLine = "emulated") {
        componentDir.write("quonports.ini", "com1 = " + portLine + "\r\n");
        component = std::make_unique<component::WebUpdateBox>(componentDir.path(), prompter);
        box = std::make_unique<TimedBox>(*component);
        settings.createTaxFiles = true;
        drv.setPort("com1");
        drv.SerialNumber_ = BoxSerial(*box, "com1");
        drv.OutPrnNet_ = (work / "out.prn").string();
        drv.FileIn = (work / "pos" / "source.txt").string();
        std::filesystem::create_directories(work / "pos");
        std::filesystem::create_directories(spoolFolder(drive.path()));
        engine = std::make_unique<SigningEngine>(EngineDeps{drv, flags, view, prompter, [this] { return box.get(); },
                                                            clock, runner, *output, printers, drive.path(),
                                                            work.path(), work.path(), settings});
        engine->setTimers(true, true);
    }

    std::filesystem::path spool() const { return spoolFolder(drive.path()); }
    std::size_t waitingJobs() const { return listFiles(spool(), "*").size(); }
    // A new spool job name, as the pick-up gives them.
    std::string newJobName() { return makeJobName(drv.SerialNumber_, "143005", 0, LocalTimeStamp(clock.now())); }
    // A day holds 9999 signatures: closed now and then, off the clock.
    void closeDayNowAndThen() {
        if (++signedToday < 5000) return;
        std::int16_t err = 0;
        std::string reply;
        component->MakeZReport("com1", err, reply, true, "");
        signedToday = 0;
    }

    testing::TempDir componentDir, drive, work;
    NonInteractivePrompter prompter;
    NoStatusView view;  // a recording view would grow with every job and blur the memory readings
    std::unique_ptr<component::WebUpdateBox> component;
    std::unique_ptr<TimedBox> box;
    DriverState drv;
    clsProp settings;
    StartupFlags flags;
    SystemClock clock;
    PosixProcessRunner runner;
    CupsPrinterSystem printers;
    testing::NoGraphicPrinter graphic;
    std::unique_ptr<PrintOutput> output = std::make_unique<PrintOutput>(printers, graphic, prompter, work.path());
    std::unique_ptr<SigningEngine> engine;
    int signedToday = 0;
};

// A Greek receipt of about `size` bytes (UTF-8, CR LF lines).
inline std::string receipt(std::size_t size) {
    std::string text = "ΚΑΦΕΤΕΡΙΑ Ο ΠΛΑΤΑΝΟΣ\r\nΑΠΟΔΕΙΞΗ ΛΙΑΝΙΚΗΣ 1001\r\n";
    while (text.size() + 64 < size) text += "Ελληνικός καφές          2 x 2,50            5,00\r\n";
    text += "ΣΥΝΟΛΟ                                      5,00\r\n";
    return text;
}

}  // namespace quon::bench
