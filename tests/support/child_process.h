#pragma once
// A program the test starts and talks to through its standard output:
// the emulator, the tax receiver. Stopped (SIGTERM, then SIGKILL) when it
// goes out of scope.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quon::testing {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of its standard output, or nothing after the timeout or
    // at its end.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Lines up to one equal to `last` (included); empty when it never came.
    std::vector<std::string> readUntil(const std::string& last,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

    pid_t pid() const { return pid_; }
    // SIGTERM and wait; the exit status.
    int stop();
    // SIGKILL and wait: the program gets no chance to tidy up.
    void kill();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace quon::testing
