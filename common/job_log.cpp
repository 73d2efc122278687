#include "common/job_log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/log.h"
#include "common/unique_fd.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// How long a writer waits for another one's rotation before it appends
// without rotating: a job never waits on its log for longer.
constexpr int kLockTries = 20;
constexpr auto kLockPause = std::chrono::milliseconds(10);

void appendField(std::string& line, std::string_view text) {
    line += " | ";
    for (char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
}

bool lockWithin(int fd) {
    for (int i = 0; i < kLockTries; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(kLockPause);
    }
    return false;
}

UniqueFd openForAppend(const fs::path& file) {
    return UniqueFd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0660));
}

// The open file is still the one the name gives (no other writer renamed it).
bool stillNamed(int fd, const fs::path& file) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(file.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

fs::path generation(const fs::path& file, int n) {
    fs::path g = file;
    g += "." + std::to_string(n);
    return g;
}

bool writeWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::string jobLogLine(std::string_view stamp, const JobLogEntry& entry) {
    std::string line(stamp);
    appendField(line, entry.source);
    appendField(line, entry.job);
    appendField(line, std::to_string(entry.code));
    appendField(line, entry.detail);
    return line;
}

JobLog::JobLog(fs::path file, std::uintmax_t limit, int generations)
    : file_(std::move(file)), limit_(limit), generations_(generations < 1 ? 1 : generations) {}

void JobLog::append(const JobLogEntry& entry) noexcept {
    try {
        const std::string stamp = logTimeStamp();
        const std::string line = jobLogLine(stamp, entry) + "\n";
        if (echo_)
            logLine(std::string_view(line).substr(stamp.size() + 3, line.size() - stamp.size() - 4),
                    entry.code == 0 && !entry.failed ? LogLevel::Info : LogLevel::Error);
        std::string why;
        if (writeToFile(line, why)) {
            failureTold_ = false;
        } else if (!failureTold_) {
            failureTold_ = true;
            logError("the job log cannot be written: " + why);
        }
    } catch (...) {
        // No memory for a line: the job goes on without it.
    }
}

bool JobLog::writeToFile(const std::string& line, std::string& why) {
    auto failed = [&](const fs::path& path) {
        why = path.string() + ": " + std::strerror(errno);
        return false;
    };
    UniqueFd fd = openForAppend(file_);
    if (!fd) return failed(file_);
    bool locked = lockWithin(fd.get());
    // Another writer rotated the file while this one waited for it: the
    // line goes to the new one.
    for (int tries = 0; locked && !stillNamed(fd.get(), file_) && tries < 3; ++tries) {
        fd = openForAppend(file_);
        if (!fd) return failed(file_);
        locked = lockWithin(fd.get());
    }
    struct stat st {};
    if (locked && ::fstat(fd.get(), &st) == 0 && st.st_size > 0 &&
        static_cast<std::uintmax_t>(st.st_size) + line.size() > limit_) {
        // Oldest first, so that no generation is overwritten before it moved on.
        for (int n = generations_ - 1; n >= 1; --n)
            ::rename(generation(file_, n).c_str(), generation(file_, n + 1).c_str());
        if (::rename(file_.c_str(), generation(file_, 1).c_str()) == 0) {
            // Writers waiting for the old file's lock find it renamed and
            // open the new one, as this one does.
            UniqueFd fresh = openForAppend(file_);
            if (!fresh) return failed(file_);
            fd = std::move(fresh);
        }
    }
    if (!writeWhole(fd.get(), line)) return failed(file_);
    return true;
}

}  // namespace quon
