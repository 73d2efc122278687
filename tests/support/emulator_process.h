#pragma once
// The emulator program as a child process, for tests that want the device
// behind a real pseudo-terminal or TCP port. Start it on a folder, stop it
// cleanly (SIGTERM) or kill it (SIGKILL), start it again on the same folder.

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace quon::testing {

class EmulatorProcess {
public:
    struct Options {
        std::filesystem::path folder;
        bool pty = true;
        bool tcp = true;
        std::string serial;  // for a new fiscal memory; empty: random
    };

    explicit EmulatorProcess(Options options) : options_(std::move(options)) {}
    ~EmulatorProcess();
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    // Starts the program and waits until it says "ready"; false (with the
    // reason in error()) when it does not within a few seconds.
    bool start();
    // SIGTERM and wait; the exit status (0 for a clean end).
    int stop();
    // SIGKILL and wait: the device loses power.
    void kill();
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    const std::string& ptyPath() const { return pty_; }
    // "tcp:127.0.0.1:PORT", for link::LinkClient::open.
    const std::string& tcpDescription() const { return tcp_; }
    const std::string& serial() const { return serial_; }
    const std::string& error() const { return error_; }

    // One control line ("busy 3", "garble 1", ...) and its answer line.
    std::string control(const std::string& line) const;

private:
    int waitForExit();
    Options options_;
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    std::string pty_, tcp_, serial_, controlPath_, error_;
};

// The path of the quon-emulator program built with the tests.
std::filesystem::path emulatorProgram();

}  // namespace quon::testing
