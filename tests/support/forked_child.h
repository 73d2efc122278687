#pragma once
// A part of a test run in a forked copy of the test process — another process
// as a second driver or another user would be — that talks with the test
// over two pipes, one byte at a time.

#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quon::testing {

class ForkedChild {
public:
    // Runs `body` in the child; what it returns is the child's exit code.
    explicit ForkedChild(const std::function<int(ForkedChild&)>& body) {
        int toChild[2], toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            in_ = toChild[0];
            out_ = toParent[1];
            ::_exit(body(*this));
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        in_ = toParent[0];
        out_ = toChild[1];
    }
    ~ForkedChild() {
        if (pid_ > 0) {
            kill();
            ::close(in_);
            ::close(out_);
        }
    }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // To the other side.
    void send(char c) { (void)!::write(out_, &c, 1); }
    // From the other side, waiting at most 30 s.
    bool expect(char c) {
        pollfd p{in_, POLLIN, 0};
        char got = 0;
        return ::poll(&p, 1, 30'000) == 1 && ::read(in_, &got, 1) == 1 && got == c;
    }
    // The child's exit code (-1 when it was killed).
    int wait() {
        if (exitCode_ != kRunning) return exitCode_;
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }
    void kill() {
        if (exitCode_ != kRunning) return;
        ::kill(pid_, SIGKILL);
        wait();
    }

private:
    static constexpr int kRunning = -2;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    int exitCode_ = kRunning;
};

}  // namespace quon::testing
