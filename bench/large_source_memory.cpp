// (d) Memory on a very large source: a 200 MB source of 200 documents of
// 1 MB each (a form feed between them) is split into spool jobs by one
// pick-up pass, then every job is signed and printed. Reports how far the
// peak of the resident set rose above what the process held before each
// phase. The device is the emulator program on a TCP port, so the reading is
// the driver's alone (a real device keeps its copy of a document in the
// device, not in the driver). Its floors: none for splitting (the goal is
// absolute), the largest document for signing.
//
//   bench_large_source_memory [documents]

#include <cstdlib>
#include <fstream>

#include "bench/support/engine_rig.h"
#include "common/text_file.h"
#include "driver/engine/pickup/spooler.h"
#include "support/emulator_process.h"

namespace {
namespace fs = std::filesystem;
using namespace quon::bench;
}  // namespace

int main(int argc, char** argv) {
    const int documents = argc > 1 ? std::atoi(argv[1]) : 200;
    constexpr std::size_t kDocumentSize = 1'000'000;  // two pieces each

    quon::testing::TempDir deviceDir;
    quon::testing::EmulatorProcess emulator({deviceDir.path(), false, true, ""});
    if (!emulator.start()) {
        std::fprintf(stderr, "emulator: %s\n", emulator.error().c_str());
        return 1;
    }
    EngineRig rig(emulator.tcpDescription() + " timeout=120000 retries=1");
    rig.drv.TxtSeperator_ = "12";
    // The baseline is a driver that has picked up and signed a document
    // before: the program's code the work runs is in memory already.
    (void)quon::writeFile(rig.drv.FileIn, receipt(4096) + "\f" + receipt(4096));
    if (quon::Spooler({rig.drv, rig.clock, rig.runner, rig.drive.path()}).size() != 2) {
        std::fprintf(stderr, "the first source was not taken\n");
        return 2;
    }
    while (rig.waitingJobs() > 0) rig.engine->ExecuteAll();
    {
        std::ofstream source(rig.drv.FileIn, std::ios::binary);
        const std::string document = receipt(kDocumentSize);
        for (int i = 0; i < documents; ++i) source << document << (i + 1 < documents ? "\f" : "");
    }
    const double sourceMb = static_cast<double>(fs::file_size(rig.drv.FileIn)) / 1e6;
    const double largestMb = static_cast<double>(receipt(kDocumentSize).size()) / 1048576.0;

    if (!resetPeak()) {
        std::fprintf(stderr, "the peak memory cannot be reset (/proc/self/clear_refs)\n");
        return 1;
    }
    const double beforeSplit = residentMb();
    const auto jobs = quon::Spooler({rig.drv, rig.clock, rig.runner, rig.drive.path()});
    const double splitGrowth = peakMb() - beforeSplit;
    if (jobs.size() != static_cast<std::size_t>(documents)) {
        std::fprintf(stderr, "split into %zu jobs, not %d\n", jobs.size(), documents);
        return 2;
    }

    resetPeak();
    const double beforeSigning = residentMb();
    while (rig.waitingJobs() > 0) {
        rig.engine->ExecuteAll();
        rig.closeDayNowAndThen();
    }
    const double signGrowth = peakMb() - beforeSigning;

    const std::string what = fixed(sourceMb, 0) + " MB source of " + std::to_string(documents) + " documents";
    printRow("(d) peak memory growth while splitting a " + what, fixed(splitGrowth, 2) + " MB", "-", "-", "-",
             "≤ 1 MB", splitGrowth <= 1.0 ? "yes" : "no");
    printRow("(d) peak memory growth while signing them", fixed(signGrowth, 2) + " MB", "the largest document",
             fixed(largestMb, 2) + " MB", ratioText(signGrowth, largestMb), "≤ 2× the largest document",
             signGrowth <= 2 * largestMb ? "yes" : "no");
    return 0;
}
