// (c) The signing engine's processor time per job, for a 4 KB and a 1 MB
// document: one spool job through ExecuteAll (recognition, signing, result
// files, history, journal, printout to a file), the device component's own
// processor time taken out. Its floor, measured in the same run, pair by pair:
// the file work a signed job cannot do without, done with plain system
// calls and no engine: read the document, write the printout (document and
// signature), the history copy and its signature file and the result file,
// and delete the spool file. For the 4 KB job a second floor does the same
// writes flushed as the job must flush them (its journal entry, result files,
// history signature file, spool folder): what is left above it is the
// engine's own work.
//
//   bench_engine_cost [pairs for 4 KB] [pairs for 1 MB]

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "bench/support/engine_rig.h"
#include "common/text_file.h"

namespace {
namespace fs = std::filesystem;
using namespace quon::bench;

const std::string kSignature(77, 'S');

bool writeBytes(const fs::path& path, const std::string& a, const std::string& b = {}) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, a.data(), a.size()) == static_cast<ssize_t>(a.size());
    if (ok && !b.empty()) ok = ::write(fd, b.data(), b.size()) == static_cast<ssize_t>(b.size());
    return ::close(fd) == 0 && ok;
}

// The spool file as a job reads it: plain reads, no engine.
std::string readDocument(const fs::path& spoolFile) {
    std::string document;
    const int fd = ::open(spoolFile.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) document.append(buffer, n);
    if (fd >= 0) ::close(fd);
    return document;
}

// The floor's job: processor time in seconds.
double floorJob(const fs::path& spoolFile, const fs::path& out) {
    const double start = cpuSeconds();
    const std::string document = readDocument(spoolFile);
    bool ok = writeBytes(out / "out.prn", document, "\r\n" + kSignature + "\r\n");
    ok = writeBytes(out / "history", document) && ok;
    ok = writeBytes(out / "Bhistory", kSignature) && ok;
    ok = writeBytes(out / "Result", "0\r\n" + kSignature + "\r\n") && ok;
    ok = ::unlink(spoolFile.c_str()) == 0 && ok;
    const double spent = cpuSeconds() - start;
    if (!ok) std::exit(3);
    return spent;
}

void flush(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::fsync(fd), ::close(fd);
}

// Written beside `path`, flushed and renamed over it, as the job replaces a file.
bool replaceDurably(const fs::path& path, const std::string& bytes, bool flushFolder = true) {
    const fs::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (flushFolder) flush(path.parent_path());
    return ok;
}

// The second floor's job: the same files, flushed as the job must flush them
// (8 flushes: the journal's entry and its folder, the two result files and
// their folder, the history's signature file and its folder, the spool folder
// after the job is deleted). Processor time in seconds.
double durableFloorJob(const fs::path& spoolFile, const fs::path& out) {
    const double start = cpuSeconds();
    const std::string document = readDocument(spoolFile);
    bool ok = replaceDurably(out / "journal", "signed\r\n" + kSignature + "\r\n");
    ok = replaceDurably(out / "Result", "0\r\n" + kSignature + "\r\n", false) && ok;
    ok = replaceDurably(out / "Result1", "0\r\n" + kSignature + "\r\n") && ok;
    ok = writeBytes(out / "history", document) && ok;
    ok = replaceDurably(out / "Bhistory", kSignature) && ok;
    ok = writeBytes(out / "out.prn", document, "\r\n" + kSignature + "\r\n") && ok;
    ok = ::unlink(spoolFile.c_str()) == 0 && ok;
    flush(spoolFile.parent_path());
    ok = ::unlink((out / "journal").c_str()) == 0 && ok;
    const double spent = cpuSeconds() - start;
    if (!ok) std::exit(3);
    return spent;
}

// `where`: said after the label when the job's files are not on the disk.
void measure(EngineRig& rig, std::size_t size, int pairs, const std::string& label, const std::string& where) {
    if (pairs <= 0) return;
    const std::string document = receipt(size);
    const fs::path floorFolder = rig.work / "floor";
    fs::create_directories(floorFolder);

    CpuSplit engineSplit;  // summed over the engine's jobs
    int engineJobs = 0;
    const auto engineJob = [&] {
        (void)quon::writeFile(rig.spool() / rig.newJobName(), document);
        rig.box->deviceCpuSeconds = 0;
        rig.box->deviceSplit = {};
        const CpuSplit split = cpuSplit();
        const double start = cpuSeconds();
        rig.engine->ExecuteAll();
        const double spent = cpuSeconds() - start - rig.box->deviceCpuSeconds;
        const CpuSplit after = cpuSplit();
        engineSplit.user += after.user - split.user - rig.box->deviceSplit.user;
        engineSplit.system += after.system - split.system - rig.box->deviceSplit.system;
        ++engineJobs;
        if (rig.waitingJobs() != 0) {
            std::fprintf(stderr, "the job did not end\n");
            std::exit(2);
        }
        rig.closeDayNowAndThen();
        return spent;
    };
    const auto floor = [&] {
        const fs::path spoolFile = floorFolder / "job";
        (void)quon::writeFile(spoolFile, document);
        return floorJob(spoolFile, floorFolder);
    };
    const auto durableFloor = [&] {
        const fs::path spoolFile = floorFolder / "job";
        (void)quon::writeFile(spoolFile, document);
        return durableFloorJob(spoolFile, floorFolder);
    };
    for (int i = 0; i < 3; ++i) engineJob(), floor(), durableFloor();  // first jobs make folders and files
    engineSplit = {};
    engineJobs = 0;
    const PairedMedians m = runPairs(pairs, engineJob, floor);
    const double perJob = 1e3 / engineJobs;
    // The kernel samples the split of a process's time: over a few jobs'
    // worth of time (and once the component's share is taken out) it says
    // little, so it is shown for the small document only.
    const std::string splitText = size > 4096 ? std::string()
                                              : " (mean: user " + fixed(engineSplit.user * perJob, 2) + ", system " +
                                                    fixed(engineSplit.system * perJob, 2) + ")";
    const bool withGoal = size <= 4096;
    printRow("(c) engine processor time per job, " + label + where + " (median of " + std::to_string(pairs) + " pairs)",
             fixed(m.figure * 1e3, 3) + " ms" + splitText,
             "read the document, write printout, history copy, result; no engine",
             fixed(m.floor * 1e3, 3) + " ms", ratioText(m.figure, m.floor), withGoal ? "≤ 1 ms" : "-",
             withGoal ? (m.figure <= 1e-3 ? "yes" : "no") : "-");
    if (!withGoal || !where.empty()) return;  // in memory a flush costs nothing: no second floor
    const PairedMedians d = runPairs(pairs, engineJob, durableFloor);
    printRow(std::string("(c) the same, next to the same writes flushed as the job flushes them (median of ") +
                 std::to_string(pairs) + " more pairs)",
             fixed(d.figure * 1e3, 3) + " ms", "the floor's writes with the job's 8 flushes; no engine",
             fixed(d.floor * 1e3, 3) + " ms", ratioText(d.figure, d.floor), "-", "-");
}

}  // namespace

int main(int argc, char** argv) {
    const int smallPairs = argc > 1 ? std::atoi(argv[1]) : 200;
    const int largePairs = argc > 2 ? std::atoi(argv[2]) : 30;
    const std::string where = argc > 3 ? std::string(", ") + argv[3] : std::string();
    EngineRig rig;
    measure(rig, 4096, smallPairs, "4 KB", where);
    if (largePairs > 0) measure(rig, 1'000'000, largePairs, "1 MB", where);
    return 0;
}
