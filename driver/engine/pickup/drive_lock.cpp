/*
 * hold() opens the lock file, creating it when missing, and tries a non-blocking exclusive flock.
 * On success it keeps the descriptor and writes its own process number into the file. Closing that
 * descriptor in release() or in the destructor drops the lock. On failure it builds refusal_,
 * naming the holder's process when the file gives one. admit() wraps hold() so that each spell of
 * refusal is told only once.
 */
#include "driver/engine/pickup/drive_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/text_file.h"
#include "driver/engine/pickup/spool_folder.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr const char* kOtherEngine = "Ένας άλλος οδηγός ΕΑΦΔΣΣ";
constexpr const char* kProcess = " (διεργασία ";
constexpr const char* kWorksOn = " εργάζεται ήδη με τον φάκελο ";
constexpr const char* kWaits = ". Η σήμανση από αυτόν τον οδηγό θα αρχίσει μόλις σταματήσει εκείνος.";
constexpr const char* kNoLockFile = "Η σήμανση δεν μπορεί να αρχίσει: δεν δημιουργείται το αρχείο ";

fs::path lockFileOf(const fs::path& drive) { return bboxFolder(drive) / "Engine.lock"; }

}  // namespace

DriveLock::DriveLock(fs::path drive) : drive_(std::move(drive)) {}

DriveLock::~DriveLock() { release(); }

bool DriveLock::hold() {
    if (fd_ >= 0) return true;
    const fs::path file = lockFileOf(drive_);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
    // A file owned by another user can still be opened read-only and locked with flock; the
    // process number written later then fails, and that failure is ignored.
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);  // another user's file
    if (fd < 0) {
        refusal_ = kNoLockFile + file.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // Only a lock held elsewhere names the other engine; any other error reports the system's
        // reason.
        if (error == EWOULDBLOCK) {
            std::string holder = ReadWholeFile(file);
            // When the file holds only spaces and newlines, find_last_not_of returns npos, and
            // npos + 1 wraps to 0, so the whole string is erased.
            holder.erase(holder.find_last_not_of(" \r\n") + 1);
            refusal_ = std::string(kOtherEngine) + (holder.empty() ? "" : kProcess + holder + ")") + kWorksOn +
                       bboxFolder(drive_).string() + kWaits;
        } else {
            refusal_ = kNoLockFile + file.string() + " (" + std::strerror(error) + ")";
        }
        return false;
    }
    // The number is only for the message; the lock is what counts.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The file is truncated first so a shorter number does not leave digits of a longer earlier
    // one; e.g. 4321 written over 987654 would otherwise keep trailing bytes.
    const bool written = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0;
    (void)written;
    fd_ = fd;
    refusal_.clear();
    return true;
}

void DriveLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // drops the lock
    fd_ = -1;
}

bool DriveLock::admit(const std::function<void(const std::string&)>& tell) {
    if (hold()) {
        // Success resets told_, so losing the drive again later is told again.
        told_ = false;
        return true;
    }
    if (!told_) {
        told_ = true;  // before telling: a message box lets the timers tick again
        if (tell) tell(refusal_);
    }
    return false;
}

}  // namespace quon
