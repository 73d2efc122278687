/*
 * Takes an exclusive flock on a lock file without blocking, retrying until a deadline. The path
 * overload opens or creates the file and passes the descriptor to the other overload, which does
 * the waiting.
 */
#include "common/file_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace quon {

Result<FileLock> FileLock::acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds wait) {
    UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0660));
    if (!fd) return Result<FileLock>::failure(lockFile.string() + ": " + std::strerror(errno));
    return acquire(std::move(fd), lockFile, wait);
}

Result<FileLock> FileLock::acquire(UniqueFd fd, const std::filesystem::path& lockFile, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return FileLock(std::move(fd));
        // An interrupted try is retried like a held lock; any other error fails at once.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Result<FileLock>::failure(lockFile.string() + ": " + std::strerror(errno));
        // The deadline is checked only after a failed try, so a zero wait still tries once.
        if (std::chrono::steady_clock::now() >= deadline)
            return Result<FileLock>::failure(lockFile.string() + ": κλειδωμένο από άλλη διεργασία");
        std::this_thread::sleep_for(pause);
        // Pauses run 5, 10, 20, 40, 80 ms, then stay at 100 ms.
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

}  // namespace quon
