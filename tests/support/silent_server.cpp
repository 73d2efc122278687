/*
 * Listens on a loopback port the kernel picks. A thread polls the listener together with a wake
 * pipe and accepts every connection, never reading or writing. The destructor writes to the pipe
 * to end that thread, joins it, then closes the accepted sockets, the listener and the pipe. open_
 * is touched only by the thread until that join.
 */
#include "support/silent_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace quon::testing {

SilentServer::SilentServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0, so the kernel picks a free port, which getsockname reads back below.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        // errno is copied before close can overwrite it.
        const std::string why = std::strerror(errno);
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("the silent server cannot listen: " + why);
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

SilentServer::~SilentServer() {
    (void)!::write(wake_[1], "x", 1);
    thread_.join();
    for (int fd : open_) ::close(fd);
    for (int fd : {listener_, wake_[0], wake_[1]}) ::close(fd);
}

std::string SilentServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

void SilentServer::serve() {
    for (;;) {
        pollfd watched[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Checked before accept, so a stop byte that arrives together with a pending connection
        // ends the loop without taking it.
        if (watched[1].revents != 0) return;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is skipped and the loop polls again.
        if (fd < 0) continue;
        open_.push_back(fd);  // held open, never written to
        ++connections_;
    }
}

}  // namespace quon::testing
