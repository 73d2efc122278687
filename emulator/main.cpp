// quon-emulator: serves the emulated signing device of one fiscal-memory
// folder over a pseudo-terminal and/or TCP on loopback (see COMMANDS.md).

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

#include "common/private_files.h"
#include "emulator/device_model.h"
#include "emulator/emulator_server.h"

namespace {

// Self-pipe: the signal handler writes to the write end, and run polls the read end as its stop
// descriptor.
int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
    // The handler only calls write. The pipe is non-blocking, so a full pipe drops the byte
    // instead of blocking, and one byte already wakes run.
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(stopPipe[1], &byte, 1);
}

// Prints the problem and the usage text, and returns exit status 2.
int usage(const std::string& problem) {
    std::cerr << "quon-emulator: " << problem << "\n"
              << "usage: quon-emulator --folder DIR [--serial ABC12345678] [--pty] [--pty-link PATH]\n"
              << "                     [--tcp PORT] [--tcp-host 127.0.0.1] [--control PATH]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // What the program makes is the shop's: its group's and nobody else's.
    quon::useShopFileModes();
    std::string folder, serial, ptyLink, tcpHost = "127.0.0.1", controlPath;
    bool pty = false;
    // -1 means no TCP listener; 0 asks for any free port.
    int tcpPort = -1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Consumes the next argument and advances i. It yields nullptr when the option is the last
        // argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--pty") {
            pty = true;
        } else if (arg == "--folder" || arg == "--serial" || arg == "--pty-link" || arg == "--tcp" ||
                   arg == "--tcp-host" || arg == "--control") {
            if (!(v = value())) return usage(arg + " needs a value");
            if (arg == "--folder") folder = v;
            else if (arg == "--serial")
                serial = v;
            else if (arg == "--pty-link")
                ptyLink = v, pty = true;
            else if (arg == "--tcp-host")
                tcpHost = v;
            else if (arg == "--control")
                controlPath = v;
            else {
                char* end = nullptr;
                long port = std::strtol(v, &end, 10);
                // Rejects an empty value, trailing characters and ports outside 0–65535. For
                // example, "80x" stops at 'x' and is refused.
                if (*v == '\0' || *end != '\0' || port < 0 || port > 65535)
                    return usage("bad TCP port " + std::string(v));
                tcpPort = static_cast<int>(port);
            }
        } else {
            return usage("unknown argument " + arg);
        }
    }
    if (folder.empty()) return usage("--folder is required");
    if (!pty && tcpPort < 0) return usage("nothing to serve: give --pty and/or --tcp");
    // Without --control, the socket lives inside the fiscal-memory folder.
    if (controlPath.empty()) controlPath = folder + "/control.sock";

    auto device = quon::emulator::DeviceModel::open(folder, {serial, nullptr});
    if (!device) {
        std::cerr << "quon-emulator: " << device.error() << "\n";
        return 1;
    }
    quon::emulator::EmulatorServer server(*device);
    // Stdout reports one line per endpoint as it is set up: serial, pty, tcp and control.
    std::cout << "serial " << (*device)->serialNumber() << "\n";
    if (pty) {
        auto slave = server.openPty(ptyLink);
        if (!slave) {
            std::cerr << "quon-emulator: " << slave.error() << "\n";
            return 1;
        }
        std::cout << "pty " << *slave << "\n";
    }
    if (tcpPort >= 0) {
        auto port = server.listenTcp(tcpHost, tcpPort);
        if (!port) {
            std::cerr << "quon-emulator: " << port.error() << "\n";
            return 1;
        }
        std::cout << "tcp " << tcpHost << ":" << *port << "\n";
    }
    if (auto control = server.listenControl(controlPath); !control) {
        std::cerr << "quon-emulator: " << control.error() << "\n";
        return 1;
    }
    std::cout << "control " << controlPath << "\n";

    // The pipe is non-blocking so that the handler never blocks, and close-on-exec so that child
    // processes do not inherit it.
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::cerr << "quon-emulator: " << std::strerror(errno) << "\n";
        return 1;
    }
    // Installed without SA_RESTART. A signal interrupts poll, whose EINTR run loops over, and the
    // next poll sees the pipe readable.
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    ::sigaction(SIGTERM, &stop, nullptr);
    ::sigaction(SIGINT, &stop, nullptr);
    // Ignored so that a failed write to a vanished client returns an error rather than ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    // std::endl flushes, so a process reading stdout sees "ready" as soon as setup has finished.
    std::cout << "ready" << std::endl;
    server.run(stopPipe[0]);
    return 0;
}
