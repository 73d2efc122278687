#include "common/process_runner.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quon {

namespace {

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
    SpawnRequest(const std::filesystem::path& program, const std::vector<std::string>& args, bool newSession)
        : path(program.string()), v(argv(program, args, storage)) {
        posix_spawnattr_init(&attr);
        if (newSession) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    }
    ~SpawnRequest() { posix_spawnattr_destroy(&attr); }
    pid_t spawn() {
        pid_t pid = -1;
        return ::posix_spawn(&pid, path.c_str(), nullptr, &attr, v.data(), environ) == 0 ? pid : -1;
    }

    std::string path;
    std::vector<std::string> storage;
    std::vector<char*> v;
    posix_spawnattr_t attr;
};

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool PosixProcessRunner::startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) {
    // A middle child starts the program and ends at once, so the program is
    // nobody's zombie when it finishes.
    SpawnRequest request(program, args, true);
    pid_t middle = ::fork();
    if (middle < 0) return false;
    if (middle == 0) ::_exit(request.spawn() > 0 ? 0 : 1);
    return waitFor(middle) == 0;
}

int PosixProcessRunner::runAndWait(const std::filesystem::path& program, const std::vector<std::string>& args) {
    SpawnRequest request(program, args, false);
    pid_t pid = request.spawn();
    return pid > 0 ? waitFor(pid) : -1;
}

}  // namespace quon
