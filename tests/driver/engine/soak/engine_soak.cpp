// engine_soak: the headless driver for a long stretch (an hour by default)
// under a steady flow of documents, while the machine misbehaves the way a
// shop's does: the driver is killed at random moments, a source folder turns
// undeletable, the signature-files disk fills up for a minute, the printer
// port stops taking data for a minute, a file of nothing but separators
// arrives, and a document far too large to sign. At the end every document
// must be signed exactly once with its history entry, or set aside — none
// lost, none doubled — and the driver must never have ended by itself.
//
//   engine_soak [minutes] [seed]
//
// Run by tools/soak, not by ctest. The full-disk and undeletable-folder
// faults need root (tmpfs, chattr); without it they are skipped and said so.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "support/driver_install.h"
#include "support/process_memory.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Elapsed time as seconds with a fraction, on the steady clock, which changes to the wall clock do
// not move; kill and fault times therefore stay in step.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Prints the line with its newline and flushes at once, so each report line is out before a long
// wait or before the process is stopped.
void say(const char* format, auto... args) {
    std::printf(format, args...);
    std::printf("\n");
    std::fflush(stdout);
}

// True only when std::system reports that the command exited with status 0.
bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// The first bytes of a file: enough to find a document's token without
// reading a document of hundreds of megabytes.
std::string head(const fs::path& file, std::size_t bytes = 64 * 1024) {
    std::ifstream in(file, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(bytes));
    // gcount is what was actually read, so a file shorter than 64 KiB gives just its own bytes,
    // and one that could not be opened gives an empty string, not a run of NULs.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::vector<fs::path> filesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // An error, such as a folder not made yet or one emptied by the driver during the walk, ends
    // the walk with what was found so far instead of throwing.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    return files;
}

// The printer port: a FIFO that a reader drains, until the printer runs out
// of paper — then the pipe is filled and nothing more is read.
class PrinterPort {
public:
    // The FIFO is made before the reader starts, because the reader opens it by path.
    explicit PrinterPort(fs::path fifo) : fifo_(std::move(fifo)) {
        ::mkfifo(fifo_.c_str(), 0600);
        reader_ = std::thread([this] { drain(); });
    }
    // drain checks stop_ on every pass, blocked or not, so the join returns within about 20 ms
    // even while the port is blocked.
    ~PrinterPort() {
        stop_ = true;
        reader_.join();
    }
    // blocked_ is raised and 100 ms allowed to pass so the reader, which looks at the flag every
    // 10 to 20 ms, has stopped reading before the pipe is filled. Otherwise it would drain the
    // filler. The filler descriptor is opened read-write and non-blocking, so the open waits for
    // no peer and a write fails rather than waits once the pipe's buffer is full. That ends the
    // loop and leaves no room for the driver's output.
    void block() {
        blocked_ = true;
        std::this_thread::sleep_for(100ms);
        stall_ = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
        std::string filler(4096, 'x');
        while (stall_ >= 0 && ::write(stall_, filler.data(), filler.size()) > 0) {
        }
    }
    // Closing the filler descriptor and clearing blocked_ lets the reader empty the pipe again.
    // stall_ goes back to -1, so a second unblock does nothing.
    void unblock() {
        blocked_ = false;
        if (stall_ >= 0) ::close(stall_);
        stall_ = -1;
    }
    std::size_t bytes() const { return bytes_; }

private:
    // Opened non-blocking so the open returns without a writer. A read of 0 (no writer, as between
    // the driver's runs) or of -1 (an empty pipe) just waits 10 ms, so killing and restarting the
    // driver never ends the reader.
    void drain() {
        int fd = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
        char buffer[65536];
        while (!stop_) {
            if (blocked_) {
                std::this_thread::sleep_for(20ms);
                continue;
            }
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) bytes_ += static_cast<std::size_t>(n);
            else
                std::this_thread::sleep_for(10ms);
        }
        ::close(fd);
    }
    fs::path fifo_;
    std::thread reader_;
    // These are shared with the reader thread and so are atomic; stall_ is used only by the soak
    // thread, through block and unblock.
    std::atomic<bool> stop_{false}, blocked_{false};
    std::atomic<std::size_t> bytes_{0};
    int stall_ = -1;
};

// Tallies for the final report: how often each fault was injected, driver kills and self-exits,
// the slowest flood to clear, the longest stall, and the highest peak memory seen.
struct Figures {
    int kills = 0, endedByItself = 0, undeletable = 0, fullDisk = 0, blockedPort = 0, floods = 0, huge = 0;
    double longestFloodSeconds = 0;
    double longestStallSeconds = 0;  // documents waiting while none was signed
    long long peakKiB = 0;
};

// Owns the temporary install, the emulated printer port and the running driver. run feeds
// documents and faults on a timetable, then report checks every token handed over against what
// survey finds on disk.
class Soak {
public:
    Soak(int minutes, unsigned seed) : total_(std::chrono::minutes(minutes)), random_(seed) {
        // The source folders come first and then the port, so the FIFO exists before
        // printerPorts.ini points LPT1 at it.
        for (const auto& f : {singles_, batches_, locked_, dir_ / "out"}) fs::create_directories(f);
        port_ = std::make_unique<PrinterPort>(dir_ / "lpt1.fifo");
        if (!replaceFileBytes(install_.program() / "printerPorts.ini",
                              "LPT1 = " + (dir_ / "lpt1.fifo").string() + "\n"))
            throw std::runtime_error("printerPorts.ini");
        // Three sources and, listed in the same order, three targets: single .txt files go to
        // LPT1, and the batch file and the locked folder's document each go to a file under out.
        install_.writeSettings(
            {{(singles_ / "*.txt").string(), batchFile_.string(), (locked_ / "doc.txt").string()},
             {"LPT1", (dir_ / "out" / "batches.prn").string(), (dir_ / "out" / "locked.prn").string()},
             "12"});
        install_.writePortMap("com1 = emulated\n");
        // Both the tmpfs mount and chattr +i need root. Without it the run still feeds documents,
        // kills the driver, blocks the port, floods the batch source and sends huge documents.
        root_ = ::geteuid() == 0;
        if (root_) {
            fs::create_directories(install_.signatureFiles());
            // A 1 GiB tmpfs over the signature-files folder is a disk that fillDisk can fill in
            // seconds without touching the real one. A failed mount leaves tmpfs_ false, and the
            // full-disk fault is reported as skipped.
            tmpfs_ = ::mount("soak", install_.signatureFiles().c_str(), "tmpfs", 0, "size=1g,mode=0755") == 0;
        }
        if (!tmpfs_) say("full disk: skipped (needs root and tmpfs)");
        if (!root_) say("undeletable folder: skipped (needs root for chattr +i)");
    }
    // The immutable flag is cleared first, or the temporary folder could not be removed. The
    // driver object goes before the tmpfs is detached, and MNT_DETACH lets the unmount go through
    // even if the folder is still in use.
    ~Soak() {
        if (root_) shell("chattr -i '" + locked_.string() + "' 2>/dev/null");
        driver_.reset();
        if (tmpfs_) ::umount2(install_.signatureFiles().c_str(), MNT_DETACH);
    }

    // Each 20 ms tick feeds documents, applies faults by the position in the cycle, perhaps kills
    // the driver, watches for stalls, and restarts a driver that has exited. For a 60-minute run
    // the cycle is 10 minutes, so at 23 minutes faults gets at = 0.3 and cycle number 2.
    int run() {
        const auto start = Clock::now();
        startDriver();
        auto nextFeed = Clock::now(), nextBatch = Clock::now();
        auto nextKill = Clock::now() + randomMs(30'000, 120'000);
        // A run shorter than 10 minutes is a single cycle as long as the run, so every fault still
        // gets its turn once.
        const auto cycle = std::min<Clock::duration>(10min, total_);
        while (Clock::now() - start < total_) {
            const auto now = Clock::now();
            if (now >= nextFeed) {
                single();
                // Adding to the planned time rather than to now keeps one document per 1.5 s on
                // average; after a slow tick the loop catches up one document per tick.
                nextFeed += 1500ms;
            }
            if (now >= nextBatch) {
                batch();
                nextBatch += 6s;
            }
            faults(std::chrono::duration<double>((now - start) % cycle) / cycle, (now - start) / cycle);
            if (now >= nextKill) {
                // Memory is sampled just before the kill, because the peak is lost with the
                // process.
                sampleMemory();
                driver_->kill();
                ++f_.kills;
                // A pause of 0 to 2 s, so some restarts follow at once and others come after a
                // gap.
                std::this_thread::sleep_for(randomMs(0, 2000));
                startDriver();
                // The next kill is counted from the restart, 30 to 120 s later.
                nextKill = Clock::now() + randomMs(30'000, 120'000);
            }
            watchProgress();
            // Any exit the soak did not cause counts as the driver ending by itself. Its log tail
            // is printed, it is restarted, and report fails the run for it.
            if (!driver_->running()) {
                ++f_.endedByItself;
                say("the driver ended by itself; its log ends:\n%s", tail(driver_->log()).c_str());
                startDriver();
            }
            std::this_thread::sleep_for(20ms);
        }
        // Faults end before draining, so every document held back can still go through.
        endFaults();
        say("flow stopped after %.0f s: draining", secondsSince(start));
        const auto drainStart = Clock::now();
        // Waits up to 15 minutes for the sources and the driver's staging, spool and job folders
        // to empty. No faults or kills happen from here on.
        const bool drained = waitFor([&] { return this->drained(); }, 15min);
        const double drainSeconds = secondsSince(drainStart);
        // Sampled before the stop, for the same reason as at the kills.
        sampleMemory();
        driver_->stop();
        return report(drained, drainSeconds);
    }

private:
    // Inclusive bounds drawn from the seeded generator, so a given seed repeats the same sequence
    // of kill intervals and pauses.
    std::chrono::milliseconds randomMs(int from, int to) {
        return std::chrono::milliseconds(std::uniform_int_distribution<int>(from, to)(random_));
    }

    static bool replaceFileBytes(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        return static_cast<bool>(out);
    }

    static std::string tail(const std::string& text) {
        return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
    }

    std::string token() {
        char text[32];
        // Each document gets the next five-digit number, starting at DOC-00001. documents_ is also
        // the count that report checks against.
        std::snprintf(text, sizeof text, "DOC-%05d", ++documents_);
        return text;
    }
    std::string document(const std::string& tok) {
        // A small receipt with CRLF line ends. The token is the only part that differs between
        // documents, so survey can tell them apart.
        return "RECEIPT " + tok + "\r\nCoffee      2 x 2,50   5,00\r\nTOTAL                  5,00\r\n";
    }
    void single() {
        const std::string tok = token();
        dropFile(singles_ / (tok + ".txt"), document(tok));
    }
    void batch() {
        std::error_code ec;
        // Only one batch file at a time. No batch is written while the last one is still there, so
        // no batch overwrites another.
        if (fs::exists(batchFile_, ec)) return;
        std::string text;
        // Three receipts joined by form feeds. Each takes its own token, so each must turn up
        // signed once, like a single document.
        for (int i = 0; i < 3; ++i) text += (i ? "\f" : "") + document(token());
        dropFile(batchFile_, text);
    }

    // The faults of one cycle, by the fraction of the cycle that has passed.
    void faults(double at, long cycleNumber) {
        // Cycles are counted from 1, so the cycle markers, which start at 0, never match the first
        // cycle by accident.
        const long cycle = cycleNumber + 1;
        auto window = [&](double from, double to) { return at >= from && at < to; };
        // One minute as a share of the cycle, capped at 0.1. A 10-minute cycle gives 60/600 = 0.1.
        // A 5-minute run gives 60/300 = 0.2, capped to 0.1, which is 30 s. The cap keeps each
        // minute-long window inside its tenth of the cycle, so no two windows overlap.
        const double minute = std::min(
            0.1, 60.0 / std::chrono::duration<double>(std::min<Clock::duration>(10min, total_)).count());

        // An undeletable source: a document, then its folder made immutable.
        if (root_ && window(0.05, 0.15) && lockedCycle_ != cycle) {
            // Recorded before acting, so later ticks in the same window do nothing more this
            // cycle.
            lockedCycle_ = cycle;
            const std::string tok = token();
            // Kept for the report's count of documents in an undeletable folder. The document is
            // still one of documents_ and must be signed once like any other.
            lockedTokens_.push_back(tok);
            dropFile(locked_ / "doc.txt", document(tok));
            // With the folder immutable, the driver can read doc.txt but can neither delete nor
            // rename it.
            shell("chattr +i '" + locked_.string() + "'");
            ++f_.undeletable;
        }
        // Once the window has passed, the folder is released and the leftover file removed;
        // lockedReleased_ stops a second release in the same cycle.
        if (root_ && !window(0.05, 0.15) && lockedCycle_ == cycle && !lockedReleased_[cycle]) releaseLocked(cycle);

        // The signature-files disk full for a minute.
        if (tmpfs_ && window(0.2, 0.2 + minute) && !diskFull_ && fullCycle_ != cycle) {
            fullCycle_ = cycle;
            fillDisk();
        }
        // The disk is freed on the first tick outside the window.
        if (diskFull_ && !window(0.2, 0.2 + minute)) freeDisk();

        // The printer port out of paper for a minute.
        if (window(0.4, 0.4 + minute) && !portBlocked_ && portCycle_ != cycle) {
            portCycle_ = cycle;
            port_->block();
            portBlocked_ = true;
            ++f_.blockedPort;
        }
        // The port is unblocked on the first tick past the window.
        if (portBlocked_ && !window(0.4, 0.4 + minute)) {
            port_->unblock();
            portBlocked_ = false;
        }

        // A file of 20,000 separators in the batch source.
        if (window(0.6, 0.7) && floodCycle_ != cycle) {
            std::error_code ec;
            // A flood is dropped only when no batch file is waiting, so neither the flood nor a
            // batch overwrites the other. floodCycle_ is set only when the flood is dropped, so
            // later ticks in the window try again.
            if (!fs::exists(batchFile_, ec)) {
                floodCycle_ = cycle;
                // Nothing but form feeds and so no token: the flood adds no document to account
                // for, only delay.
                dropFile(batchFile_, std::string(20'000, '\f'));
                floodStart_ = Clock::now();
                flooding_ = true;
                ++f_.floods;
            }
        }
        if (flooding_) {
            std::error_code ec;
            // The flood counts as cleared once the batch file is gone; the longest such wait is
            // reported.
            if (!fs::exists(batchFile_, ec)) {
                flooding_ = false;
                f_.longestFloodSeconds = std::max(f_.longestFloodSeconds, secondsSince(floodStart_));
            }
        }

        // A document far over the size the device takes (sparse: no disk).
        if (window(0.7, 0.8) && hugeCycle_ != cycle && f_.huge < 2) {
            hugeCycle_ = cycle;
            char tok[32];
            std::snprintf(tok, sizeof tok, "HUGE-%03d", ++f_.huge);
            hugeTokens_.push_back(tok);
            // The file is built beside the sources and then renamed into singles, so the driver
            // only ever sees it complete. Both paths are under dir_/pos, one file system, so the
            // rename is a single step.
            const fs::path staged = dir_ / "pos" / (std::string(tok) + ".txt");
            replaceFileBytes(staged, "RECEIPT " + std::string(tok) + "\r\n");
            // Extending with resize_file leaves a hole: the file is 300 MiB long but stores only
            // its first line. The token stays within the first 64 KiB that survey reads.
            fs::resize_file(staged, 300ull * 1024 * 1024);
            fs::rename(staged, singles_ / (std::string(tok) + ".txt"));
        }
    }

    // Clears the immutable flag, then removes doc.txt without throwing, so a document the driver
    // already took is no error.
    void releaseLocked(long cycle) {
        lockedReleased_[cycle] = true;
        shell("chattr -i '" + locked_.string() + "'");
        std::error_code ec;
        fs::remove(locked_ / "doc.txt", ec);  // the operator clears what the driver could not
    }

    // Writes 1 MiB blocks of zeros until the first write fails, which on the 1 GiB tmpfs means the
    // disk is full. The file closes when filler goes out of scope.
    void fillDisk() {
        diskFull_ = true;
        ++f_.fullDisk;
        std::ofstream filler(install_.signatureFiles() / "filler", std::ios::binary);
        std::string block(1 << 20, '\0');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    void freeDisk() {
        std::error_code ec;
        fs::remove(install_.signatureFiles() / "filler", ec);
        diskFull_ = false;
    }

    // Called once the flow stops. It frees the disk, unblocks the port, and releases every cycle
    // up to the last locked one that is not yet released.
    void endFaults() {
        if (diskFull_) freeDisk();
        if (portBlocked_) port_->unblock();
        portBlocked_ = false;
        if (root_)
            for (long c = 1; c <= lockedCycle_; ++c)
                if (!lockedReleased_[c]) releaseLocked(c);
    }

    // How long the history stood still while documents waited: what a shop
    // feels when one fault holds up the others.
    void watchProgress() {
        // Looks at most once every 2 s.
        if (Clock::now() < nextProgressLook_) return;
        nextProgressLook_ = Clock::now() + 2s;
        std::size_t history = 0;
        std::error_code ec;
        for (fs::directory_iterator it(install_.history(), ec), end; !ec && it != end; it.increment(ec)) ++history;
        const bool waiting = !filesIn(singles_).empty() || !filesIn(install_.spool()).empty();
        // Progress means a change in the number of history entries. With nothing waiting in
        // singles or the spool, the clock is reset as well, so an idle driver never counts as
        // stalled.
        if (history != lastHistory_ || !waiting) {
            lastHistory_ = history;
            lastProgress_ = Clock::now();
        }
        f_.longestStallSeconds = std::max(f_.longestStallSeconds, secondsSince(lastProgress_));
    }

    void startDriver() {
        // Each start makes a fresh process object in place of the old one. A failed start throws,
        // and main turns that into exit code 2.
        driver_ = std::make_unique<DriverProcess>(install_);
        if (!driver_->start()) throw std::runtime_error("cannot start QuonDriver");
    }

    // VmHWM is the process's peak resident size in KiB; only the largest value seen is kept.
    void sampleMemory() { f_.peakKiB = std::max(f_.peakKiB, statusKb("VmHWM", driver_->pid())); }

    bool drained() const {
        std::error_code ec;
        // True only when singles is empty, no batch file is waiting, and the staging, spool and
        // job folders hold no file at any depth.
        if (!filesIn(singles_).empty() || fs::exists(batchFile_, ec)) return false;
        for (const auto& folder :
             {install_.drive() / "BBox" / "Staging", install_.spool(), install_.drive() / "BBox" / "Jobs"})
            if (!filesUnder(folder).empty()) return false;
        return true;
    }

    // How often one token was seen in each place: signed files, history entries, files still
    // waiting, and files set aside.
    struct Whereabouts {
        int signedFiles = 0, history = 0, waiting = 0, setAside = 0;
    };

    std::map<std::string, Whereabouts> survey() const {
        std::map<std::string, Whereabouts> found;
        // Reads the first 64 KiB of each file, so a file holding several documents, such as a
        // batch, adds one to each token in it.
        const std::regex pattern("(DOC-[0-9]{5}|HUGE-[0-9]{3})");
        auto count = [&](const fs::path& file, int Whereabouts::*where) {
            const std::string text = head(file);
            for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
                ++(found[it->str()].*where);
        };
        std::error_code ec;
        // Only files whose names end in _a.txt count as signatures.
        for (const auto& f : filesIn(install_.signatureFiles()))
            if (f.filename().string().ends_with("_a.txt")) count(f, &Whereabouts::signedFiles);
        // A history entry whose name starts with B is skipped when the same name without the B
        // also exists. For a file Bx beside x, only x is counted.
        for (const auto& f : filesIn(install_.history()))
            if (!f.filename().string().starts_with("B") ||
                !fs::exists(f.parent_path() / f.filename().string().substr(1), ec))
                count(f, &Whereabouts::history);
        for (const auto& folder : {singles_, batches_})
            for (const auto& f : filesIn(folder)) count(f, &Whereabouts::waiting);
        // Under BBox, Jobs is skipped, Spool and Staging hold work still waiting, and any other
        // folder counts as set aside. The area is the name of the file's own parent folder.
        for (const auto& f : filesUnder(install_.drive() / "BBox")) {
            const std::string area = f.parent_path().filename().string();
            if (area == "Jobs") continue;
            count(f, area == "Spool" || area == "Staging" ? &Whereabouts::waiting : &Whereabouts::setAside);
        }
        return found;
    }

    // Every DOC token needs one signature, one history entry and nothing waiting. Every HUGE token
    // needs no signature and one set-aside copy. The signature files must number documents_, and
    // any self-exit fails the run. Returns 1 on any failure, 0 otherwise.
    int report(bool drained, double drainSeconds) {
        int failures = 0;
        auto fail = [&](const std::string& what) {
            // Only the first 40 failures are printed, but every one is counted.
            if (++failures <= 40) say("FAIL %s", what.c_str());
        };
        if (!drained) fail("documents still waiting after 15 minutes");
        const auto found = survey();
        int signedOnce = 0, signatures = 0;
        for (const auto& f : filesIn(install_.signatureFiles()))
            signatures += f.filename().string().ends_with("_a.txt");
        // The tokens are rebuilt from 1 to documents_, not taken from survey, so a document found
        // nowhere still fails, with every count 0.
        for (int n = 1; n <= documents_; ++n) {
            char tok[32];
            std::snprintf(tok, sizeof tok, "DOC-%05d", n);
            auto it = found.find(tok);
            const Whereabouts w = it == found.end() ? Whereabouts{} : it->second;
            if (w.signedFiles == 1 && w.history == 1 && w.waiting == 0) ++signedOnce;
            else
                fail(std::string(tok) + ": signed " + std::to_string(w.signedFiles) + ", history " +
                     std::to_string(w.history) + ", waiting " + std::to_string(w.waiting));
        }
        for (const auto& tok : hugeTokens_) {
            auto it = found.find(tok);
            const Whereabouts w = it == found.end() ? Whereabouts{} : it->second;
            if (w.signedFiles != 0 || w.setAside != 1)
                fail(tok + ": signed " + std::to_string(w.signedFiles) + ", set aside " + std::to_string(w.setAside));
        }
        // Huge documents have their own counter, so the signature count must match the DOC tokens
        // alone.
        if (signatures != documents_)
            fail("the device signed " + std::to_string(signatures) + " documents for " + std::to_string(documents_) +
                 " handed over");
        if (f_.endedByItself) fail("the driver ended by itself " + std::to_string(f_.endedByItself) + " times");

        say("documents handed over   %d (of them %zu in an undeletable folder)", documents_, lockedTokens_.size());
        say("signed once, with history %d", signedOnce);
        say("device signatures       %d", signatures);
        // The huge documents set aside exactly once: all of them, less those missing or set aside
        // some other number of times.
        say("too large, set aside    %zu of %d",
            hugeTokens_.size() - static_cast<std::size_t>(std::count_if(hugeTokens_.begin(), hugeTokens_.end(),
                                                                        [&](const std::string& t) {
                                                                            auto it = found.find(t);
                                                                            return it == found.end() ||
                                                                                   it->second.setAside != 1;
                                                                        })),
            f_.huge);
        say("driver kills            %d, ended by itself %d", f_.kills, f_.endedByItself);
        say("faults                  undeletable folder %d, full disk %d, blocked port %d, separator floods %d",
            f_.undeletable, f_.fullDisk, f_.blockedPort, f_.floods);
        say("longest separator flood %.1f s to clear", f_.longestFloodSeconds);
        say("longest stall           %.0f s with documents waiting and none signed", f_.longestStallSeconds);
        say("bytes to the port       %zu", port_->bytes());
        say("driver peak memory      %lld KiB (VmHWM, at kills and at the end)", f_.peakKiB);
        say("drained in              %.1f s after the flow stopped", drainSeconds);
        say("%s", failures ? "SOAK FAILED" : "SOAK PASSED");
        if (failures && driver_) say("driver log ends:\n%s", tail(driver_->log()).c_str());
        return failures ? 1 : 0;
    }

    TempDir dir_;
    DriverInstall install_{dir_.path()};
    fs::path singles_ = dir_ / "pos" / "singles";
    fs::path batches_ = dir_ / "pos" / "batches";
    fs::path locked_ = dir_ / "pos" / "locked";
    fs::path batchFile_ = batches_ / "batch.txt";
    std::unique_ptr<PrinterPort> port_;
    std::unique_ptr<DriverProcess> driver_;
    Clock::duration total_;
    std::mt19937 random_;
    bool root_ = false, tmpfs_ = false, diskFull_ = false, portBlocked_ = false, flooding_ = false;
    long lockedCycle_ = 0, fullCycle_ = 0, portCycle_ = 0, floodCycle_ = 0, hugeCycle_ = 0;
    std::map<long, bool> lockedReleased_;
    Clock::time_point floodStart_, nextProgressLook_, lastProgress_ = Clock::now();
    std::size_t lastHistory_ = 0;
    int documents_ = 0;
    std::vector<std::string> lockedTokens_, hugeTokens_;
    Figures f_;
};

}  // namespace
}  // namespace quon::testing

// Minutes and seed come from the command line, otherwise 60 and a fresh random seed. The seed is
// printed so the same random draws can be asked for again. Exit 0 means passed, 1 failed checks, 2
// a setup error.
int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : std::random_device{}();
    std::printf("engine_soak: %d minutes, seed %u\n", minutes, seed);
    try {
        quon::testing::Soak soak(minutes, seed);
        return soak.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "engine_soak: %s\n", e.what());
        return 2;
    }
}
