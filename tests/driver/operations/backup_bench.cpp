// The backup of 10,000 history files (about 40 MB) beside Info-ZIP's
// "zip -r" on the same files. Run by hand:
//   build/bin/backup_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include "common/codec.h"
#include "common/process_runner.h"
#include "common/text_file.h"
#include "component/web_update_box.h"
#include "driver/operations/backup.h"
#include "driver/operations/device_files.h"
#include "driver/operations/zip_archiver.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;

// The number of history files written, also the item count each benchmark reports per iteration.
constexpr int kFiles = 10'000;

// A component folder whose history holds kFiles documents of about 4 KB.
struct Fixture {
    // The component is asked for its files path, and History is made under the signature root
    // taken from that path.
    Fixture() : box(componentDir.path(), prompter) {
        std::string dllDir, boxFiles;
        box.GetDllPath(dllDir, boxFiles);
        history = signatureFilesRoot(boxFiles) + "History";
        fs::create_directories(history);
        std::string document;
        // The loop grows one document line by line until it reaches 4000 characters, counted
        // before the conversion to Windows-1253.
        for (int line = 0; document.size() < 4000; ++line)
            document += "ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ " + std::to_string(line * 37) + "  ΕΙΔΟΣ  1,00  12,40  24%\r\n";
        document = utf8ToWin1253(document);
        char name[32];
        for (int i = 0; i < kFiles; ++i) {
            // For example, i=42 gives ABC1234567800000004200. Each file also gets its index
            // appended, so no two contents are the same.
            std::snprintf(name, sizeof name, "ABC12345678%08d00", i);
            (void)writeFile(history / name, document + std::to_string(i));
        }
    }
    quon::testing::TempDir componentDir, backupDir;
    quon::testing::ScriptedPrompter prompter;
    component::WebUpdateBox box;
    fs::path history;
};

// A function-local static, so the 10,000 files are written once, on first use, and shared by all
// three benchmarks.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_CreateBackUpFilesRt(benchmark::State& state) {
    Fixture& f = fixture();
    // A fixed clock gives every iteration the same archive names.
    FixedClock clock({2024, 5, 9, 8, 5, 0, 0});
    const std::string prefix = f.backupDir.path().string() + "/";
    const clsProp settings;
    for (auto _ : state) {
        // Batch mode shows no box, and copying rather than moving leaves the files in place for
        // the next iteration.
        BackupOutcome out = CreateBackUpFilesRt(
            {f.prompter, [&f]() -> IBox* { return &f.box; }, clock, settings, nullptr, {}}, true, false, prefix,
            "ABC12345678");
        if (out.history.code != 0) state.SkipWithError("the history archive failed");
        // Clean-up is excluded from the timing. An empty folder means each run makes new archives
        // instead of adding to those of the same minute.
        state.PauseTiming();
        fs::remove_all(f.backupDir.path());
        fs::create_directories(f.backupDir.path());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The archive alone, without picking the files.
void BM_ZipArchiver(benchmark::State& state) {
    Fixture& f = fixture();
    // The files are picked once, outside the timed loop.
    const std::vector<fs::path> files = filesContaining(f.history, "ABC12345678");
    const fs::path archive = f.backupDir.path() / "archiver.zip";
    for (auto _ : state) {
        ZipArchiver zip;
        if (zip.run({archive, f.history, files, false, false}) != kZipOk) state.SkipWithError("the archive failed");
        state.PauseTiming();
        fs::remove(archive);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_ZipR(benchmark::State& state) {
    Fixture& f = fixture();
    PosixProcessRunner runner;
    const fs::path archive = f.backupDir.path() / "zip-r.zip";
    for (auto _ : state) {
        // -j stores bare file names without their folders, -q silences the output, and -r walks
        // the history folder.
        if (runner.runAndWait("/usr/bin/zip", {"-q", "-r", "-j", archive.string(), f.history.string()}) != 0)
            state.SkipWithError("zip -r failed");
        state.PauseTiming();
        fs::remove(archive);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Wall time is measured, since the work is mostly file input and output, and for BM_ZipR it runs
// in a child process.
BENCHMARK(BM_CreateBackUpFilesRt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipArchiver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipR)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quon

BENCHMARK_MAIN();
