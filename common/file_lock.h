#pragma once
// An exclusive lock between processes on a lock file (flock), taken within a
// bounded wait and held while the object lives. The system drops it when the
// holder dies, so a killed process never leaves a file locked for good. The
// lock file itself holds nothing and stays in place.

#include <chrono>
#include <filesystem>
#include <string>

#include "common/result.h"
#include "common/unique_fd.h"

namespace quon {

class FileLock {
public:
    // Creates `lockFile` when absent (its folder must exist) and locks it,
    // trying for at most `wait`. A failure says why: the lock is held by
    // another process all that time, or the file cannot be opened.
    static Result<FileLock> acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds wait);
    // The same on a lock file the caller opened (with modes of its own);
    // `name` is for the message.
    static Result<FileLock> acquire(UniqueFd fd, const std::filesystem::path& name, std::chrono::milliseconds wait);

    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept = default;
    ~FileLock() = default;  // closing the descriptor releases the lock

private:
    explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

}  // namespace quon
