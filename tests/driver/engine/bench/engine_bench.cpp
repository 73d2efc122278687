// What the signing engine itself costs, with the device component and its
// device hosted in-process and no timers in between. Run by hand:
//
//   build/bin/engine_bench
//
// BM_LargeSourceMemory   a 200 MB source of 200 documents of 1 MB each (a
//                        form feed between them) is split into spool jobs by
//                        one pick-up pass, then every job is signed and
//                        printed; reports how far the peak resident memory
//                        grew in each phase (it must stay in the order of
//                        the 499,999-byte piece, not of the file). It runs
//                        first, before other benchmarks leave freed memory
//                        behind that would hide growth.
// BM_ExecuteAll          one spool job of a 4 KB receipt through ExecuteAll:
//                        signature, result files, history, printing to a
//                        file. The time is the engine's own: what the job
//                        spends inside the device component is taken out
//                        (reported as device_ms). Most of it is waiting for
//                        the disk (the job journal, result and history files
//                        are flushed before the job goes on); engine_cpu_ms
//                        is the processor time alone.
// BM_PickUp              one pick-up pass of a 4 KB source into the spool.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>

#include "common/device/box_settings.h"
#include "common/number_text.h"
#include "common/process_runner.h"
#include "common/settings/cls_prop.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/web_update_box.h"
#include "driver/engine/jobs/signing_engine.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/pickup/spooler.h"
#include "driver/output/cups_printer_system.h"
#include "driver/output/print_out.h"
#include "support/fake_printers.h"
#include "support/forwarding_box.h"
#include "support/process_memory.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The component with a stopwatch on every call that reaches the device.
class TimedBox final : public testing::ForwardingBox {
public:
    using ForwardingBox::ForwardingBox;
    double deviceSeconds = 0;
    double deviceCpuSeconds = 0;

    void SendCommand_(const std::string& p, const std::string& c, std::int16_t& e, std::string& r, bool s,
                      const std::string& u) override {
        timed([&] { ForwardingBox::SendCommand_(p, c, e, r, s, u); });
    }
    void MakeZReport(const std::string& p, std::int16_t& e, std::string& r, bool s, const std::string& u) override {
        timed([&] { ForwardingBox::MakeZReport(p, e, r, s, u); });
    }
    void CheckBoxSystem(const std::string& p, std::int16_t& e, std::string& r, bool s, const std::string& g) override {
        timed([&] { ForwardingBox::CheckBoxSystem(p, e, r, s, g); });
    }
    void GetVersionInfo(const std::string& p, std::int16_t& e, std::string& r, bool s, const std::string& u) override {
        timed([&] { ForwardingBox::GetVersionInfo(p, e, r, s, u); });
    }
    void ReSendSignFiles(const std::string& p, std::int16_t& e, std::string& r, bool s, const std::string& u) override {
        timed([&] { ForwardingBox::ReSendSignFiles(p, e, r, s, u); });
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
        const auto start = Clock::now();
        const double cpuStart = cpuSeconds();
        call();
        deviceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        deviceCpuSeconds += cpuSeconds() - cpuStart;
    }
};

// Records nothing: a recording view would grow with every job and blur the
// memory readings.
class QuietView final : public IStatusView {
public:
    void setStage(const std::string&) override {}
    void setStageVisible(bool) override {}
    void showErrors(const std::string&, const std::string&) override {}
    void hideErrors() override {}
    void setExitPicture(int) override {}
    void setExitEnabled(bool) override {}
    void repaint() override {}
};

// The engine on a spool drive, printing to a file, with the emulated device
// in the component.
struct Bench {
    Bench() {
        componentDir.write("quonports.ini", "com1 = emulated\r\n");
        component = std::make_unique<component::WebUpdateBox>(componentDir.path(), prompter);
        box = std::make_unique<TimedBox>(*component);
        settings.createTaxFiles = true;
        drv.setPort("com1");
        drv.SerialNumber_ = BoxSerial(*box, "com1");
        drv.OutPrnNet_ = (work / "out.prn").string();
        drv.FileIn = (work / "pos" / "source.txt").string();
        fs::create_directories(work / "pos");
        fs::create_directories(spoolFolder(drive.path()));
        engine = std::make_unique<SigningEngine>(EngineDeps{drv, flags, view, prompter, [this] { return box.get(); },
                                                            clock, runner, *output, printers, drive.path(), work.path(),
                                                            work.path(), settings});
        engine->setTimers(true, true);
    }

    std::size_t waitingJobs() const { return listFiles(spoolFolder(drive.path()), "*").size(); }
    // A day holds 9999 signatures: close it now and then, off the clock.
    void closeDayNowAndThen() {
        if (++signedToday < 5000) return;
        std::int16_t err = 0;
        std::string reply;
        component->MakeZReport("com1", err, reply, true, "");
        signedToday = 0;
    }

    testing::TempDir componentDir, drive, work;
    NonInteractivePrompter prompter;
    QuietView view;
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

std::string receipt(std::size_t size) {
    std::string text = "ΚΑΦΕΤΕΡΙΑ Ο ΠΛΑΤΑΝΟΣ\r\nΑΠΟΔΕΙΞΗ ΛΙΑΝΙΚΗΣ 1001\r\n";
    while (text.size() + 64 < size) text += "Ελληνικός καφές          2 x 2,50            5,00\r\n";
    text += "ΣΥΝΟΛΟ                                      5,00\r\n";
    return text;
}

// Resident memory of this process in MB: now, and the peak since the last reset.
double residentMb() { return static_cast<double>(quon::testing::statusKb("VmRSS")) / 1024.0; }
double peakMb() { return static_cast<double>(quon::testing::statusKb("VmHWM")) / 1024.0; }
// Sets the peak back to the present (Linux 4.0 and later).
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

void BM_LargeSourceMemory(benchmark::State& state) {
    constexpr int kDocuments = 200;
    constexpr std::size_t kDocumentSize = 1'000'000;  // two pieces each
    for (auto _ : state) {
        Bench b;
        b.drv.TxtSeperator_ = "12";
        {
            std::ofstream source(b.drv.FileIn, std::ios::binary);
            const std::string document = receipt(kDocumentSize);
            for (int i = 0; i < kDocuments; ++i) source << document << (i + 1 < kDocuments ? "\f" : "");
        }
        const double sourceMb = static_cast<double>(fs::file_size(b.drv.FileIn)) / 1e6;

        if (!resetPeak()) {
            state.SkipWithError("the peak memory cannot be reset (/proc/self/clear_refs)");
            return;
        }
        const double beforeSplit = residentMb();
        const auto jobs = Spooler({b.drv, b.clock, b.runner, b.drive.path()});
        const double splitGrowth = peakMb() - beforeSplit;
        if (jobs.size() != kDocuments) {
            state.SkipWithError(("split into " + std::to_string(jobs.size()) + " jobs").c_str());
            return;
        }

        resetPeak();
        const double beforeSigning = residentMb();
        while (b.waitingJobs() > 0) {
            b.engine->ExecuteAll();
            b.closeDayNowAndThen();
        }
        const double signGrowth = peakMb() - beforeSigning;

        state.counters["source_MB"] = sourceMb;
        state.counters["documents"] = kDocuments;
        state.counters["split_peak_growth_MB"] = splitGrowth;
        state.counters["sign_peak_growth_MB"] = signGrowth;
        state.counters["resident_MB"] = beforeSigning;
    }
}
BENCHMARK(BM_LargeSourceMemory)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ExecuteAll(benchmark::State& state) {
    Bench b;
    const std::string document = receipt(4096);
    const fs::path spool = spoolFolder(b.drive.path());
    double deviceTotal = 0, engineCpuTotal = 0;
    long long n = 0;
    for (auto _ : state) {
        const std::string name = makeJobName(b.drv.SerialNumber_, "143005", 0, LocalTimeStamp(b.clock.now()));
        (void)writeFile(spool / name, document);
        b.box->deviceSeconds = b.box->deviceCpuSeconds = 0;
        const auto start = Clock::now();
        const double cpuStart = cpuSeconds();
        b.engine->ExecuteAll();
        const double all = std::chrono::duration<double>(Clock::now() - start).count();
        engineCpuTotal += cpuSeconds() - cpuStart - b.box->deviceCpuSeconds;
        state.SetIterationTime(all - b.box->deviceSeconds);
        deviceTotal += b.box->deviceSeconds;
        ++n;
        if (b.waitingJobs() != 0) {
            state.SkipWithError("the job did not end");
            break;
        }
        b.closeDayNowAndThen();
    }
    state.counters["device_ms"] = n ? deviceTotal * 1000.0 / static_cast<double>(n) : 0;
    state.counters["engine_cpu_ms"] = n ? engineCpuTotal * 1000.0 / static_cast<double>(n) : 0;
    state.SetBytesProcessed(static_cast<long long>(document.size()) * n);
}
BENCHMARK(BM_ExecuteAll)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PickUp(benchmark::State& state) {
    Bench b;
    const std::string document = receipt(4096);
    const fs::path spool = spoolFolder(b.drive.path());
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& name : listFiles(spool, "*")) fs::remove(spool / name);
        (void)writeFile(b.drv.FileIn, document);
        state.ResumeTiming();
        if (Spooler({b.drv, b.clock, b.runner, b.drive.path()}).size() != 1) {
            state.SkipWithError("the source was not taken");
            break;
        }
    }
}
BENCHMARK(BM_PickUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quon

BENCHMARK_MAIN();
