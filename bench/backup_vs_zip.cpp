// (e) The backup of 10,000 history files (about 40 MB) next to Info-ZIP's
// "zip -r" of the same files, in pairs that alternate which runs first; the
// medians of wall time. The backup is CreateBackUpFilesRt as the menu and
// the command line run it (both archives; the history one holds the 10,000
// files); zip -r is started as its own process, as a user would run it.
//
//   bench_backup_vs_zip [pairs]

#include <cstdlib>

#include "bench/support/measure.h"
#include "common/codec.h"
#include "common/process_runner.h"
#include "common/text_file.h"
#include "component/web_update_box.h"
#include "driver/operations/backup.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using namespace quon::bench;

constexpr int kFiles = 10'000;

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 7;
    quon::testing::TempDir componentDir, backupDir;
    quon::testing::ScriptedPrompter prompter;
    quon::component::WebUpdateBox box(componentDir.path(), prompter);
    std::string dllDir, boxFiles;
    box.GetDllPath(dllDir, boxFiles);
    const fs::path history = quon::signatureFilesRoot(boxFiles) + "History";
    fs::create_directories(history);
    std::string document;
    for (int line = 0; document.size() < 4000; ++line)
        document += "ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ " + std::to_string(line * 37) + "  ΕΙΔΟΣ  1,00  12,40  24%\r\n";
    document = quon::utf8ToWin1253(document);
    char name[32];
    for (int i = 0; i < kFiles; ++i) {
        std::snprintf(name, sizeof name, "ABC12345678%08d00", i);
        (void)quon::writeFile(history / name, document + std::to_string(i));
    }

    quon::FixedClock clock({2024, 5, 9, 8, 5, 0, 0});
    const quon::clsProp settings;
    const std::string prefix = backupDir.path().string() + "/";
    quon::PosixProcessRunner runner;
    const fs::path zipArchive = backupDir / "zip-r.zip";

    const auto backup = [&] {
        const double start = wallSeconds();
        quon::BackupOutcome out = quon::CreateBackUpFilesRt(
            {prompter, [&box]() -> quon::IBox* { return &box; }, clock, settings, nullptr, {}}, true, false, prefix,
            "ABC12345678");
        const double spent = wallSeconds() - start;
        if (out.history.code != 0) {
            std::fprintf(stderr, "the history archive failed: %d\n", out.history.code);
            std::exit(2);
        }
        fs::remove_all(backupDir.path());
        fs::create_directories(backupDir.path());
        return spent;
    };
    const auto zipR = [&] {
        const double start = wallSeconds();
        const int code = runner.runAndWait("/usr/bin/zip", {"-q", "-r", "-j", zipArchive.string(), history.string()});
        const double spent = wallSeconds() - start;
        if (code != 0) {
            std::fprintf(stderr, "zip -r failed: %d\n", code);
            std::exit(2);
        }
        fs::remove(zipArchive);
        return spent;
    };
    backup(), zipR();  // both read the files once before: the page cache holds them for either
    const PairedMedians m = runPairs(pairs, backup, zipR);
    printRow("(e) backup of 10,000 history files, 40 MB (median of " + std::to_string(pairs) + " pairs, wall)",
             fixed(m.figure * 1e3, 0) + " ms", "zip -r of the same files", fixed(m.floor * 1e3, 0) + " ms",
             ratioText(m.figure, m.floor), "≤ 1× zip -r", m.figure <= m.floor ? "yes" : "no");
    return 0;
}
