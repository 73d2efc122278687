/*
 * Spawns the emulator with its standard output on a pipe, waits for its "ready" line and reads the
 * pty, tcp, serial and control socket paths from the lines it printed before. stop and kill send a
 * signal and then waitForExit, which reaps the child and closes the pipe. control opens a new
 * connection to the control socket for each line it sends.
 */
#include "support/emulator_process.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "link/fd_io.h"
#include "link/sockets.h"

extern char** environ;

namespace quon::testing {

// The path comes from the QUON_EMULATOR_PROGRAM macro given at build time.
std::filesystem::path emulatorProgram() { return QUON_EMULATOR_PROGRAM; }

EmulatorProcess::~EmulatorProcess() {
    if (pid_ > 0) stop();
}

bool EmulatorProcess::start() {
    std::vector<std::string> args{emulatorProgram().string(), "--folder", options_.folder.string()};
    if (options_.pty) args.push_back("--pty");
    if (options_.tcp) args.insert(args.end(), {"--tcp", "0"});
    if (!options_.serial.empty()) args.insert(args.end(), {"--serial", options_.serial});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // The comma expression records the reason and returns false in one statement.
    if (::pipe(out) != 0) return error_ = "pipe", false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the write end as standard output and does not keep the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // posix_spawn takes argv[0] as a path without searching PATH, and the child inherits this
    // process's environment.
    int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        pid_ = -1;
        return error_ = "cannot start " + args[0], false;
    }
    stdoutFd_ = out[0];

    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Text accumulates across reads; any result other than Ok, such as the deadline or end of
    // output, kills the emulator and returns false.
    while (text.find("ready\n") == std::string::npos) {
        if (link::readSome(stdoutFd_, text, deadline) != link::IoResult::Ok) {
            error_ = "the emulator did not get ready: " + text;
            kill();
            return false;
        }
    }
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        std::size_t space = line.find(' ');
        std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "pty") pty_ = value;
        else if (key == "tcp")
            tcp_ = "tcp:" + value;
        else if (key == "serial")
            serial_ = value;
        else if (key == "control")
            controlPath_ = value;
    }
    return true;
}

int EmulatorProcess::waitForExit() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    link::closeFd(stdoutFd_);
    // The exit code for a normal end; otherwise 128 plus the signal number, so SIGKILL gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int EmulatorProcess::stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    return waitForExit();
}

void EmulatorProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitForExit();
}

std::string EmulatorProcess::control(const std::string& line) const {
    // A failed connection answers "ERR " followed by the reason rather than throwing.
    auto fd = link::connectUnix(controlPath_);
    if (!fd) return "ERR " + fd.error();
    int socket = *fd;
    link::writeAll(socket, line + "\n", std::chrono::seconds(2));
    std::string answer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reads until the first newline arrives or five seconds pass; what comes after the newline is
    // dropped, and without a newline whatever arrived is returned.
    while (answer.find('\n') == std::string::npos && link::readSome(socket, answer, deadline) == link::IoResult::Ok) {
    }
    link::closeFd(socket);
    return answer.substr(0, answer.find('\n'));
}

}  // namespace quon::testing
