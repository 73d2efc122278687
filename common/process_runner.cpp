/*
 * Starts programs with posix_spawn from an argument vector built beforehand. A program can be
 * started detached through a short-lived middle child, waited for, or waited for up to a limit,
 * after which its whole process group is killed. SpawnRequest holds the strings, the pointer array
 * and the spawn attributes. waitFor and exitCodeOf turn a wait status into an exit code, or -1 for
 * death by a signal or a failed wait.
 */
#include "common/process_runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quon {

namespace {

// argv[0] is the program path. The pointers point into `storage`, which must outlive the result
// and stay unchanged; the array ends with nullptr.
std::vector<char*> argv(const std::filesystem::path& program, const std::vector<std::string>& args,
                        std::vector<std::string>& storage) {
    storage.clear();
    storage.push_back(program.string());
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> out;
    for (auto& s : storage) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Everything posix_spawn needs, made before any fork: a child of a program
// with threads may not allocate memory.
struct SpawnRequest {
    enum class Group { Same, NewSession, NewGroup };
    // `storage` is declared before `v`, so it is already constructed when argv() fills it.
    SpawnRequest(const std::filesystem::path& program, const std::vector<std::string>& args, Group group)
        : path(program.string()), v(argv(program, args, storage)) {
        posix_spawnattr_init(&attr);
        if (group == Group::NewSession) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        if (group == Group::NewGroup) {
            // Process group 0 makes the child's group id equal to its own pid, so kill(-pid) later
            // reaches the child and everything it started.
            posix_spawnattr_setpgroup(&attr, 0);
            posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        }
    }
    ~SpawnRequest() { posix_spawnattr_destroy(&attr); }
    pid_t spawn() {
        pid_t pid = -1;
        // posix_spawn takes the path as given, with no PATH search; any failure becomes -1.
        return ::posix_spawn(&pid, path.c_str(), nullptr, &attr, v.data(), environ) == 0 ? pid : -1;
    }

    std::string path;
    std::vector<std::string> storage;
    std::vector<char*> v;
    posix_spawnattr_t attr;
};

// A child ended by a signal reports -1, the same as a failure to wait.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int waitFor(pid_t pid) {
    int status = 0;
    // An interrupted wait is retried; any other error gives -1.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return exitCodeOf(status);
}

}  // namespace

bool PosixProcessRunner::startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) {
    // A middle child starts the program and ends at once, so the program is
    // nobody's zombie when it finishes.
    SpawnRequest request(program, args, SpawnRequest::Group::NewSession);
    pid_t middle = ::fork();
    if (middle < 0) return false;
    // The middle child exits 0 only when the spawn succeeded; _exit skips exit handlers and stdio
    // flushing copied from the parent.
    if (middle == 0) ::_exit(request.spawn() > 0 ? 0 : 1);
    // Reaping the middle child leaves the started program orphaned, so it is not this process's
    // zombie; true means only that it was started.
    return waitFor(middle) == 0;
}

int PosixProcessRunner::runAndWait(const std::filesystem::path& program, const std::vector<std::string>& args) {
    SpawnRequest request(program, args, SpawnRequest::Group::Same);
    pid_t pid = request.spawn();
    return pid > 0 ? waitFor(pid) : -1;
}

IProcessRunner::Outcome PosixProcessRunner::runAndWaitAtMost(const std::filesystem::path& program,
                                                             const std::vector<std::string>& args,
                                                             std::chrono::milliseconds limit) {
    SpawnRequest request(program, args, SpawnRequest::Group::NewGroup);
    const pid_t pid = request.spawn();
    if (pid <= 0) return {};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Looked at often at first (most programs end quickly), then every 50 ms.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return {exitCodeOf(status), false};
        if (done < 0 && errno != EINTR) return {};
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        // The last sleep is cut to the time left, so the limit is not overshot.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    ::kill(-pid, SIGKILL);
    // The killed child is reaped so no zombie remains.
    waitFor(pid);
    return {-1, true};
}

}  // namespace quon
