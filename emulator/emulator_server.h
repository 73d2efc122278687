#pragma once
// Serves one device over a pseudo-terminal, TCP connections on loopback, and
// a control socket for tests, all on one thread: one request at a time, as
// the device works.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "link/link_server.h"
#include "link/serial_port.h"

namespace quon::emulator {

class DeviceModel;

class EmulatorServer {
public:
    explicit EmulatorServer(std::shared_ptr<DeviceModel> device);
    ~EmulatorServer();
    EmulatorServer(const EmulatorServer&) = delete;
    EmulatorServer& operator=(const EmulatorServer&) = delete;

    // A pseudo-terminal; with `linkPath`, also a symbolic link to its slave.
    Result<std::string> openPty(const std::string& linkPath);
    // Listens on host:port (0: any free port); the port bound.
    Result<int> listenTcp(const std::string& host, int port);
    Status listenControl(const std::string& path);

    // Serves until `stopFd` becomes readable (a signal's self-pipe).
    void run(int stopFd);

private:
    struct Peer;
    void acceptPeers(int listenerFd, bool control);
    void readFrom(Peer& peer);
    void flush(Peer& peer);
    void closePeer(Peer& peer);

    std::shared_ptr<DeviceModel> device_;
    link::LinkServer linkServer_;
    link::PseudoTerminal pty_;
    std::string ptyLink_;
    int tcpListener_ = -1;
    int controlListener_ = -1;
    std::string controlPath_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace quon::emulator
