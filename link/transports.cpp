/*
 * Implements the link client's transports: TCP and serial over a file descriptor, and an
 * in-process one that drives a LinkServer connection directly. FdTransport owns the descriptor and
 * passes reads and writes to the fd helpers, giving Closed while none is open. The serial
 * transport takes an exclusive flock on the line at the first write of an exchange and releases it
 * in endExchange or close; the in-process transport keeps the server's output from write and hands
 * it out on the next read.
 */
#include <sys/file.h>
#include <thread>

#include "link/link_server.h"
#include "link/serial_port.h"
#include "link/sockets.h"
#include "link/transport.h"

namespace quon::link {
namespace {

class FdTransport : public Transport {
public:
    ~FdTransport() override { closeFd(fd_); }
    bool isOpen() const override { return fd_ >= 0; }
    IoResult write(std::string_view bytes, std::chrono::milliseconds stall) override {
        return fd_ < 0 ? IoResult::Closed : writeAll(fd_, bytes, stall);
    }
    IoResult read(std::string& out, Deadline deadline) override {
        return fd_ < 0 ? IoResult::Closed : readSome(fd_, out, deadline);
    }
    void close() override { closeFd(fd_); }

protected:
    int fd_ = -1;
};

class TcpTransport final : public FdTransport {
public:
    TcpTransport(std::string host, int port) : host_(std::move(host)), port_(port) {}
    Status open(Deadline deadline) override {
        // Time left until the deadline; once it has passed the value is negative and is raised to
        // 1 ms, so connectTcp still makes one attempt.
        auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                             std::chrono::steady_clock::now());
        auto fd = connectTcp(host_, port_, std::max(timeout, std::chrono::milliseconds(1)));
        if (!fd) return Status::failure(fd.error());
        fd_ = *fd;
        return success();
    }

private:
    std::string host_;
    int port_;
};

// Several programs may have the same serial line open; each exchange holds an
// advisory lock on it, so that one program's reply is not read by another.
class SerialTransport final : public FdTransport {
public:
    SerialTransport(std::string path, int baud) : path_(std::move(path)), baud_(baud) {}
    // The deadline is not used: opening a serial port does not wait on it.
    Status open(Deadline) override {
        auto fd = openSerialPort(path_, baud_);
        if (!fd) return Status::failure(fd.error());
        fd_ = *fd;
        // A descriptor just opened holds no lock.
        locked_ = false;
        return success();
    }
    IoResult write(std::string_view bytes, std::chrono::milliseconds stall) override {
        // The lock is taken at the first write of an exchange, waiting at most `stall`; if it
        // cannot be had nothing is written and Timeout is given. Retransmissions in the same
        // exchange find locked_ set and skip it.
        if (fd_ >= 0 && !locked_ && !lock(std::chrono::steady_clock::now() + stall)) return IoResult::Timeout;
        return FdTransport::write(bytes, stall);
    }
    void close() override {
        FdTransport::close();  // closing releases the lock
        locked_ = false;
    }
    bool sameDeviceAfterReopen() const override { return false; }
    void endExchange() override {
        // Unlocking leaves the port open, so another program's exchange may take the line before
        // this one's next request.
        if (fd_ >= 0 && locked_) ::flock(fd_, LOCK_UN);
        locked_ = false;
    }

private:
    bool lock(Deadline deadline) {
        // flock has no timeout of its own, so the non-blocking attempt is repeated every 5 ms
        // until the deadline.
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        locked_ = true;
        return true;
    }
    std::string path_;
    int baud_;
    bool locked_ = false;
};

// The device runs inside write(): its reply is waiting before read() is
// called, so a read that finds nothing knows that nothing will come.
class InProcessTransport final : public Transport {
public:
    explicit InProcessTransport(std::shared_ptr<LinkServer> server) : server_(std::move(server)) {}
    Status open(Deadline) override {
        // Each open gets a new server connection; a partial frame on the old one is lost, while
        // the server's per-session replies remain.
        connection_ = server_->connect();
        inbox_.clear();
        closing_ = false;
        return success();
    }
    bool isOpen() const override { return connection_ != nullptr; }
    IoResult write(std::string_view bytes, std::chrono::milliseconds) override {
        if (!connection_ || closing_) return IoResult::Closed;
        // The server answers the whole write at once; the stall limit is not used.
        auto out = connection_->receive(bytes);
        inbox_ += out.bytes;
        // Once the server drops the link, further writes give Closed, while the bytes already in
        // inbox_ are still delivered.
        closing_ = out.close;
        return IoResult::Ok;
    }
    IoResult read(std::string& out, Deadline) override {
        if (!connection_) return IoResult::Closed;
        if (!inbox_.empty()) {
            out += inbox_;
            inbox_.clear();
            return IoResult::Ok;
        }
        // After the last bytes are taken, the next read closes the connection, so the client must
        // open again.
        if (closing_) {
            close();
            return IoResult::Closed;
        }
        // Given at once without waiting for the deadline, since the reply would already be in
        // inbox_.
        return IoResult::Timeout;
    }
    void close() override {
        connection_.reset();
        inbox_.clear();
        closing_ = false;
    }

private:
    std::shared_ptr<LinkServer> server_;
    std::unique_ptr<LinkServer::Connection> connection_;
    std::string inbox_;
    bool closing_ = false;
};

}  // namespace

std::unique_ptr<Transport> makeTcpTransport(std::string host, int port) {
    return std::make_unique<TcpTransport>(std::move(host), port);
}
std::unique_ptr<Transport> makeSerialTransport(std::string path, int baud) {
    return std::make_unique<SerialTransport>(std::move(path), baud);
}
std::unique_ptr<Transport> makeInProcessTransport(std::shared_ptr<LinkServer> server) {
    return std::make_unique<InProcessTransport>(std::move(server));
}

}  // namespace quon::link
