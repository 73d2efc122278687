#pragma once
// Runs a piece of code in a child process whose files cannot grow beyond
// `bytes`, as on a full disk (works for root too). Returns the child's exit
// code: 1 when `body` returned true, 0 when false, -1 when the child died.

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quon::testing {

inline int runWithFileSizeLimit(rlim_t bytes, const std::function<bool()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(body() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quon::testing
