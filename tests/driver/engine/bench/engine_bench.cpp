// One pick-up pass of a 4 KB source into the spool folder. Run by hand:
//
//   build/bin/engine_bench
//
// The engine's processor time per job and its memory on a very large source
// are measured by bench/run (bench/engine_cost.cpp, bench/large_source_memory.cpp),
// on the same engine set-up (bench/support/engine_rig.h).

#include <benchmark/benchmark.h>

#include "bench/support/engine_rig.h"
#include "common/text_file.h"
#include "driver/engine/pickup/spooler.h"

namespace quon {
namespace {
namespace fs = std::filesystem;

void BM_PickUp(benchmark::State& state) {
    bench::EngineRig rig;
    const std::string document = bench::receipt(4096);
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& name : listFiles(rig.spool(), "*")) fs::remove(rig.spool() / name);
        (void)writeFile(rig.drv.FileIn, document);
        state.ResumeTiming();
        if (Spooler({rig.drv, rig.clock, rig.runner, rig.drive.path()}).size() != 1) {
            state.SkipWithError("the source was not taken");
            break;
        }
    }
}
BENCHMARK(BM_PickUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quon

BENCHMARK_MAIN();
