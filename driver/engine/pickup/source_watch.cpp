/*
 * Tracks the files of the source folders through one non-blocking inotify descriptor.
 * watchFolderOf adds one watch per folder, kept in the mirror maps folders_ and watches_. update
 * drains pending events into opens_ and written_ and drops the looks of files moved away or
 * deleted. settled compares each stat with its stored Look and restarts the settle time on any
 * change, while forgetUnseen trims looks_ of files no longer looked at.
 */
#include "driver/engine/pickup/source_watch.h"

#include <cerrno>
#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kForgetAfterMs = 60'000;
constexpr std::uint32_t kWatchedEvents = IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MODIFY | IN_MOVED_FROM |
                                         IN_MOVED_TO | IN_DELETE;

// Paths are normalised so that a name from the sources list and one built from an event share a
// map key.
std::string normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

std::string folderOf(const std::string& path) {
    std::string folder = fs::path(normal(path)).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

std::string fileIn(const std::string& folder, const char* name) {
    return normal(folder == "." ? std::string(name) : folder + "/" + name);
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t daysOf(int year, int month, int day) {
    // The year is counted from March so a leap day falls at its end; for year 1970, month 1, day
    // 1: y 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 × 146097 + 135080 −
    // 719468 gives 0.
    const int y = year - (month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

}  // namespace

std::int64_t millisecondsOf(const LocalTime& t) {
    const std::int64_t seconds = daysOf(t.year, t.month, t.day) * 86'400 + t.hour * 3'600 + t.minute * 60 + t.second;
    return seconds * 1'000 + t.millisecond;
}

SourceWatch::SourceWatch(std::chrono::milliseconds settle)
    : settle_(settle), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

SourceWatch::~SourceWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void SourceWatch::watchFolderOf(const std::string& path) {
    const std::string folder = folderOf(path);
    if (fd_ < 0 || watches_.count(folder)) return;
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), kWatchedEvents | IN_ONLYDIR);
    if (wd < 0) return;  // a missing folder is watched once it exists
    watches_[folder] = wd;
    folders_[wd] = folder;
}

void SourceWatch::update() {
    if (fd_ < 0) return;
    alignas(inotify_event) char buffer[16384];
    std::unordered_map<std::uint32_t, int> moving;  // cookie -> opens of a file being renamed
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        // The descriptor is non-blocking, so the loop ends once no events are left to read.
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                // Events were lost: every file has to settle again.
                for (auto& [path, look] : looks_) written_.insert(path);
                continue;
            }
            auto folder = folders_.find(e->wd);
            if (folder == folders_.end()) continue;
            // IN_IGNORED comes when a watch is gone, as when its folder is deleted; clearing both
            // maps lets watchFolderOf add the folder again later.
            if (e->mask & IN_IGNORED) {
                watches_.erase(folder->second);
                folders_.erase(folder);
                continue;
            }
            if (e->len == 0) continue;  // the folder itself
            const std::string file = fileIn(folder->second, e->name);
            if (e->mask & IN_OPEN) ++opens_[file];
            if (e->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
                // Opens made before the watch close without having been seen.
                auto open = opens_.find(file);
                if (open != opens_.end() && --open->second <= 0) opens_.erase(open);
            }
            // Only files already looked at are marked, so their next settled call starts the
            // settle time over.
            if ((e->mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO)) && looks_.count(file)) written_.insert(file);
            if (e->mask & IN_MOVED_FROM) {
                auto open = opens_.find(file);
                // The open count follows a rename: IN_MOVED_FROM stores it by cookie and the
                // matching IN_MOVED_TO gives it to the new name, when both events are read in this
                // same update call.
                if (open != opens_.end()) moving[e->cookie] = open->second;
            }
            if (e->mask & (IN_MOVED_FROM | IN_DELETE)) {
                opens_.erase(file);
                looks_.erase(file);
            }
            if (e->mask & IN_MOVED_TO) {
                auto moved = moving.find(e->cookie);
                if (moved != moving.end()) opens_[file] = moved->second;
            }
        }
    }
}

bool SourceWatch::settled(const std::string& path, const struct stat& st, std::int64_t nowMs) {
    const std::string file = normal(path);
    const std::int64_t mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    auto found = looks_.find(file);
    const bool written = written_.erase(file) > 0;
    // A clock that went back (nowMs before since) also starts the look over.
    if (found == looks_.end() || written || found->second.device != st.st_dev || found->second.inode != st.st_ino ||
        found->second.size != st.st_size || found->second.mtimeNs != mtimeNs || nowMs < found->second.since) {
        looks_[file] = Look{st.st_dev, st.st_ino, st.st_size, mtimeNs, nowMs, nowMs};
        return settle_.count() <= 0;
    }
    found->second.seen = nowMs;
    // With a settle time of 1000 ms, a file first looked at at 5000 is not settled at 5800 and is
    // at 6000 if it stayed the same.
    return nowMs - found->second.since >= settle_.count();
}

bool SourceWatch::heldOpen(const std::string& path) const { return opens_.count(normal(path)) > 0; }

void SourceWatch::forgetUnseen(std::int64_t nowMs) {
    for (auto it = looks_.begin(); it != looks_.end();) {
        // A look last seen later than nowMs is dropped too, for a clock set back.
        if (nowMs - it->second.seen > kForgetAfterMs || nowMs < it->second.seen) it = looks_.erase(it);
        else
            ++it;
    }
}

}  // namespace quon
