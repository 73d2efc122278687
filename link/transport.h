#pragma once
// What the link client sends its frames through: a serial line, a TCP
// connection, or a device object in this process. Internal to link/.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"
#include "link/fd_io.h"

namespace quon::link {

class LinkServer;

class Transport {
public:
    virtual ~Transport() = default;
    virtual Status open(Deadline deadline) = 0;
    virtual bool isOpen() const = 0;
    virtual IoResult write(std::string_view bytes, std::chrono::milliseconds stall) = 0;
    virtual IoResult read(std::string& out, Deadline deadline) = 0;
    virtual void close() = 0;
    // The exchange of one request is over (a shared serial line is released).
    virtual void endExchange() {}
    // Whether the device met after reopening is the one that may have run a
    // request already, and so answers its retransmission from its last reply.
    // A serial device that vanished may come back reset (unplugged, without
    // power), and would run the request a second time.
    virtual bool sameDeviceAfterReopen() const { return true; }
};

std::unique_ptr<Transport> makeTcpTransport(std::string host, int port);
std::unique_ptr<Transport> makeSerialTransport(std::string path, int baud);
std::unique_ptr<Transport> makeInProcessTransport(std::shared_ptr<LinkServer> server);

}  // namespace quon::link
