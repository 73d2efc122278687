// What a point-of-sale program waits for: from starting QuonDriver with a
// command line to its answer file, against the emulator program over TCP.
// Run by hand, not by ctest:
//
//   build/bin/command_mode_bench
//
// GetDllPath touches no device: its time is the program's own start and end
// (the Qt application, the device component loaded, the answer written). The
// status command adds one device round trip; the document command adds the
// signing, the legal signature files, the history, the placement and the
// printout to a file.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/text_file.h"
#include "driver/command/command_driver.h"
#include "support/emulator_process.h"

namespace {
using quon::testing::CommandDriver;
using quon::testing::EmulatorProcess;
using quon::testing::TempDir;

struct Installation {
    Installation() : emulator({deviceDir.path(), false, true, ""}) {
        if (!emulator.start()) throw std::runtime_error(emulator.error());
        driver.mapPorts("com1 = " + emulator.tcpDescription() + " timeout=3000 retries=2\r\n");
        driver.writeSetting("Param2.ini", "[taxEKeep]=True\r\n[taxConnect]=False\r\n");
    }
    TempDir deviceDir;
    CommandDriver driver;
    EmulatorProcess emulator;
};

Installation& installation() {
    static Installation once;
    return once;
}

// A receipt of about 2 KB.
std::string receipt() {
    std::string text = "ACME MARKET\r\nRECEIPT 000123\r\n";
    for (int i = 0; i < 50; ++i) text += "ITEM " + std::to_string(i) + "          1 x 1.00       1.00\r\n";
    return text + "TOTAL                          50.00\r\n";
}

void run(benchmark::State& state, const std::vector<std::string>& args, const std::string& answer, bool withDocument) {
    Installation& in = installation();
    for (auto _ : state) {
        state.PauseTiming();
        if (withDocument) in.driver.write("inv.txt", receipt());
        state.ResumeTiming();
        auto r = in.driver.run(args);
        if (!r.finished || r.exitCode != 0 || in.driver.read(answer).empty()) {
            state.SkipWithError(("no answer in " + answer + ": " + r.errors).c_str());
            break;
        }
    }
}

void BM_GetDllPath(benchmark::State& state) { run(state, {"1", "getdllpath", "0", "0", "0"}, "GetDll.Out", false); }
void BM_StatusCommand(benchmark::State& state) {
    run(state, {"1", "sendcommand", "0", "0", "0", "a/"}, "SendComm.Out", false);
}
void BM_DocumentCommandHidden(benchmark::State& state) {
    run(state, {"1", "inv.txt", "0", "out.prn", "0"}, "inv.Out", true);
}
void BM_DocumentCommandShown(benchmark::State& state) { run(state, {"1", "inv.txt", "0", "out.prn"}, "inv.Out", true); }

BENCHMARK(BM_GetDllPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatusCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentCommandHidden)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentCommandShown)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
