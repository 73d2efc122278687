/*
 * Runs a program as a forked child with its standard output on a pipe, reads that output line by
 * line against a deadline, and ends it. Bytes read past a newline stay in buffer_ between calls,
 * so readUntil and later readLine calls get the rest of a chunk that held several lines. stop and
 * kill both reap the child and set pid_ to -1, which makes the destructor and any second call do
 * nothing.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace quon::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the executed program; the dup2 copy on descriptor 1
    // does not carry the flag, so the write end survives there as standard output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        ::dup2(pipeFds[1], 1);
        // execvp searches PATH for argv[0]; a child whose exec fails ends at once with code 127.
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent keeps only the read end; with its own write end closed, read() returns 0 once the
    // child and everything it started have closed theirs.
    out_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) stop();
    if (out_ >= 0) ::close(out_);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // A line already in the buffer is returned before anything is polled, even when the
        // deadline has passed.
        std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || out_ < 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        // A poll timeout or interruption goes round the loop again, where the deadline is
        // recomputed and nothing is returned once it has passed.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[512];
        ssize_t n = ::read(out_, chunk, sizeof chunk);
        // Zero means end of output; a partial last line without a newline stays in buffer_ and is
        // never returned.
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::vector<std::string> ChildProcess::readUntil(const std::string& last, std::chrono::milliseconds timeout) {
    std::vector<std::string> lines;
    // Each readLine gets the whole timeout afresh, so the total wait can be many times `timeout`.
    while (auto line = readLine(timeout)) {
        lines.push_back(*line);
        if (*line == last) return lines;
    }
    // Lines read before the timeout or end of output are dropped, not returned.
    return {};
}

int ChildProcess::stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // At most 500 polls of 10 ms each, about five seconds, before falling back to SIGKILL.
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        ::usleep(10000);
    }
    kill();
    return status;
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace quon::testing
