#pragma once
// Makes this process's stderr look like the journal's stream to the log
// (common/log.h), as systemd does for a service: JOURNAL_STREAM names the
// device and inode of whatever fd 2 is now (a file gtest captures it into, a
// pipe), and SYSTEMD_EXEC_PID names this process. Both are put back when the
// object goes.

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quon::testing {

// "device:inode" of an open file, as systemd writes it.
inline std::string journalStreamOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// A variable of the environment set (or unset) for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class JournalStderr {
public:
    JournalStderr()
        : stream_("JOURNAL_STREAM", journalStreamOf(STDERR_FILENO)),
          execPid_("SYSTEMD_EXEC_PID", std::to_string(::getpid())) {}

private:
    ScopedVariable stream_, execPid_;
};

}  // namespace quon::testing
