#include "driver/engine/jobs/answer_lock.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "common/file_lock.h"
#include "common/number_text.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// The locks this process holds. Two opens of one lock file exclude each other
// even within a process, so a thread that holds a folder's lock counts its
// nested holds here instead of locking again; another thread of the process
// waits on the file as any other process does.
struct Held {
    std::thread::id owner;
    int depth = 0;
    FileLock lock;
};

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, Held>& registry() {
    static std::map<std::string, Held> held;
    return held;
}

std::string keyOf(const fs::path& folder) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) absolute = folder;
    return (absolute.lexically_normal() / AnswerFilesLock::kFileName).string();
}

}  // namespace

std::chrono::milliseconds AnswerFilesLock::callerWait() {
    constexpr long long kLongestSeconds = 3600;
    if (const char* text = std::getenv("QUON_ANSWER_WAIT_SECONDS")) {
        const auto seconds = parseWholeNumber(text);
        if (seconds && *seconds > 0 && *seconds <= kLongestSeconds) return std::chrono::seconds(*seconds);
    }
    return kCallerWait;
}

Result<AnswerFilesLock> AnswerFilesLock::acquire(const fs::path& folder, std::chrono::milliseconds wait) {
    std::string key = keyOf(folder);
    {
        std::lock_guard<std::mutex> guard(registryMutex());
        auto found = registry().find(key);
        if (found != registry().end() && found->second.owner == std::this_thread::get_id()) {
            ++found->second.depth;
            return AnswerFilesLock(std::move(key));
        }
    }
    auto lock = FileLock::acquire(key, wait);
    if (!lock) return Result<AnswerFilesLock>::failure(lock.error());
    {
        std::lock_guard<std::mutex> guard(registryMutex());
        registry().insert_or_assign(key, Held{std::this_thread::get_id(), 1, std::move(lock).value()});
    }
    return AnswerFilesLock(std::move(key));
}

AnswerFilesLock& AnswerFilesLock::operator=(AnswerFilesLock&& other) noexcept {
    if (this != &other) {
        release();
        key_ = std::move(other.key_);
        other.key_.clear();
    }
    return *this;
}

void AnswerFilesLock::release() noexcept {
    if (key_.empty()) return;
    std::lock_guard<std::mutex> guard(registryMutex());
    auto found = registry().find(key_);
    if (found != registry().end() && --found->second.depth == 0) registry().erase(found);  // closes the lock file
    key_.clear();
}

}  // namespace quon
