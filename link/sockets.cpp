/*
 * Creates and connects TCP and Unix stream sockets, returning a descriptor or a failure message
 * naming the address and the error. connectTcp tries each address getaddrinfo resolves in turn,
 * with a non-blocking connect bounded by a poll timeout; listenTcp binds only the first resolved
 * address and reports the port actually bound. Unix listening sockets are bound under a tightened
 * umask so their file is owner-only.
 */
#include "link/sockets.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "link/fd_io.h"

namespace quon::link {
namespace {

std::string describe(const std::string& what, int err) { return what + ": " + std::strerror(err); }

void noDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Waits for a non-blocking connect to finish; 0 or the error number.
int finishConnect(int fd, std::chrono::milliseconds timeout) {
    pollfd p{fd, POLLOUT, 0};
    int ready;
    // A non-blocking connect finishes when the socket becomes writable, on success or failure
    // alike; SO_ERROR then tells which. An EINTR restarts the poll with the full timeout.
    do ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    while (ready < 0 && errno == EINTR);
    if (ready == 0) return ETIMEDOUT;
    if (ready < 0) return errno;
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    return err;
}

bool fillUnixAddress(const std::string& path, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    // The terminating null must fit as well, so with a 108-byte sun_path a path of at most 107
    // bytes is accepted.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

Result<int> connectTcp(const std::string& host, int port, std::chrono::milliseconds timeout) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string where = host + ":" + std::to_string(port);
    if (int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0)
        return Result<int>::failure(where + ": " + ::gai_strerror(rc));
    // Reported if no address yields a socket error of its own.
    int lastError = ECONNREFUSED;
    for (addrinfo* a = found; a; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        // A non-blocking connect usually gives EINPROGRESS; an immediate success leaves err at 0.
        int err = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        // Each address gets the full timeout, so with two addresses that both stall the wait can
        // reach twice the timeout.
        if (err == EINPROGRESS) err = finishConnect(fd, timeout);
        if (err == 0) {
            ::freeaddrinfo(found);
            // The descriptor returned stays non-blocking, as the socket was created.
            noDelay(fd);
            return fd;
        }
        lastError = err;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return Result<int>::failure(describe(where, lastError));
}

Result<Listener> listenTcp(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST makes getaddrinfo refuse host names instead of looking them up.
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    std::string where = host + ":" + std::to_string(port);
    if (int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0 || !found)
        return Result<Listener>::failure(where + ": " + ::gai_strerror(rc));
    // Only the first resolved address is tried.
    int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    int one = 1;
    // SO_REUSEADDR lets the port be bound again while connections from an earlier listener linger
    // in TIME_WAIT.
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // errno here comes from whichever of socket, bind or listen failed first.
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 16) != 0) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::freeaddrinfo(found);
        return Result<Listener>::failure(describe(where, err));
    }
    ::freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    // Asking for port 0 binds a free port; getsockname reads it back, from the IPv6 or IPv4 layout
    // as the family shows.
    int boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return Listener{fd, boundPort};
}

Result<int> listenUnix(const std::string& path) {
    sockaddr_un addr;
    if (!fillUnixAddress(path, addr)) return Result<int>::failure(path + ": path too long for a socket");
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Result<int>::failure(describe(path, errno));
    ::unlink(path.c_str());
    // bind creates the socket file with the umask applied, so it never exists with wider
    // permissions; the old mask is restored right after.
    mode_t old = ::umask(0077);  // owner-only from the first moment
    int rc = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::umask(old);
    if (rc != 0 || ::listen(fd, 8) != 0) {
        int err = errno;
        ::close(fd);
        return Result<int>::failure(describe(path, err));
    }
    return fd;
}

Result<int> connectUnix(const std::string& path) {
    sockaddr_un addr;
    if (!fillUnixAddress(path, addr)) return Result<int>::failure(path + ": path too long for a socket");
    // The socket is created blocking so the connect completes in the call; it is made non-blocking
    // afterwards.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Result<int>::failure(describe(path, errno));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        int err = errno;
        ::close(fd);
        return Result<int>::failure(describe(path, err));
    }
    setNonBlocking(fd);
    return fd;
}

int acceptConnection(int listenerFd) {
    // accept4 sets both flags on the new descriptor; with no connection waiting it returns -1.
    int fd = ::accept4(listenerFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) noDelay(fd);  // harmless on a Unix socket
    return fd;
}

}  // namespace quon::link
