/*
 * Runs one poll loop on a single thread that serves one device over a pseudo-terminal, TCP clients
 * and control-socket clients. Each connection is a Peer. Pty and Tcp peers pass their bytes
 * through their own LinkServer connection and queue its replies. Control peers split their input
 * into lines and queue the device's answers. Each pass of run rebuilds the pollfd list from the
 * listeners and peers_, accepts new peers, reads, abandons stalled frames, flushes output and then
 * drops closed peers. The pty master belongs to pty_ rather than to its Peer, so closePeer and the
 * destructor never close it.
 */
#include "emulator/emulator_server.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "emulator/device_model.h"
#include "link/fd_io.h"
#include "link/sockets.h"

namespace quon::emulator {
namespace {

// A client that stops inside a frame for this long has given up on it.
constexpr auto kPartialFrameTimeout = std::chrono::seconds(2);

}  // namespace

// One served connection. `closed` only marks the peer; it is erased at the end of the current run
// pass, so the pollfd indexes stay valid while that pass goes through them.
struct EmulatorServer::Peer {
    enum class Kind { Pty, Tcp, Control } kind;
    int fd = -1;
    std::unique_ptr<link::LinkServer::Connection> link;  // Pty, Tcp
    std::string input;                                   // Control: an unfinished line
    // Bytes queued for the peer. While this is non-empty, run also asks poll for POLLOUT on the
    // descriptor.
    std::string output;
    // Set when the link asks to drop a TCP client. Later input is read and discarded, and flush
    // closes the peer once the queued reply has all been sent.
    bool closeAfterOutput = false;
    bool closed = false;
    // Time of the last read that returned data. Together with midFrame it sets the poll timeout
    // and decides when a partial frame is abandoned.
    std::chrono::steady_clock::time_point lastInput{};
};

EmulatorServer::EmulatorServer(std::shared_ptr<DeviceModel> device) : device_(device), linkServer_(device) {}

EmulatorServer::~EmulatorServer() {
    // Pty peers share pty_.master, which closePseudoTerminal releases, so only socket peers are
    // closed here.
    for (auto& peer : peers_)
        if (peer->kind != Peer::Kind::Pty) link::closeFd(peer->fd);
    link::closePseudoTerminal(pty_);
    link::closeFd(tcpListener_);
    link::closeFd(controlListener_);
    std::error_code ec;
    // Errors from removing the symlink or the socket file are collected in ec and ignored.
    if (!ptyLink_.empty()) std::filesystem::remove(ptyLink_, ec);
    if (!controlPath_.empty()) std::filesystem::remove(controlPath_, ec);
}

Result<std::string> EmulatorServer::openPty(const std::string& linkPath) {
    auto pty = link::openPseudoTerminal();
    if (!pty) return Result<std::string>::failure(pty.error());
    pty_ = *pty;
    // The Pty peer is registered before the symlink is made. If the symlink fails, the terminal
    // stays open and served, and the error reports only the link path.
    auto peer = std::make_unique<Peer>();
    peer->kind = Peer::Kind::Pty;
    peer->fd = pty_.master;
    peer->link = linkServer_.connect();
    peers_.push_back(std::move(peer));
    if (!linkPath.empty()) {
        std::error_code ec;
        // Clears any existing file at linkPath so that the symlink can take its place.
        std::filesystem::remove(linkPath, ec);
        std::filesystem::create_symlink(pty_.slavePath, linkPath, ec);
        if (ec) return Result<std::string>::failure(linkPath + ": " + ec.message());
        ptyLink_ = linkPath;
    }
    return pty_.slavePath;
}

Result<int> EmulatorServer::listenTcp(const std::string& host, int port) {
    auto listener = link::listenTcp(host, port);
    if (!listener) return Result<int>::failure(listener.error());
    tcpListener_ = listener->fd;
    return listener->port;
}

Status EmulatorServer::listenControl(const std::string& path) {
    auto fd = link::listenUnix(path);
    if (!fd) return Status::failure(fd.error());
    controlListener_ = *fd;
    controlPath_ = path;
    return success();
}

void EmulatorServer::acceptPeers(int listenerFd, bool control) {
    // Accepts until acceptConnection returns a negative descriptor, which takes every queued
    // connection in one wakeup. Control peers get no link connection.
    for (int fd; (fd = link::acceptConnection(listenerFd)) >= 0;) {
        auto peer = std::make_unique<Peer>();
        peer->kind = control ? Peer::Kind::Control : Peer::Kind::Tcp;
        peer->fd = fd;
        if (!control) peer->link = linkServer_.connect();
        peers_.push_back(std::move(peer));
    }
}

void EmulatorServer::readFrom(Peer& peer) {
    char buffer[65536];
    // Keeps reading until the descriptor reports EAGAIN, so one POLLIN wakeup consumes all the
    // input that is available.
    for (;;) {
        ssize_t n = ::read(peer.fd, buffer, sizeof buffer);
        if (n > 0) {
            std::string_view bytes(buffer, static_cast<std::size_t>(n));
            peer.lastInput = std::chrono::steady_clock::now();
            if (peer.kind == Peer::Kind::Control) {
                peer.input.append(bytes);
                // Answers each complete line in order, and a trailing fragment waits for the next
                // read. For example, input "a\nb" answers "a" and keeps "b".
                for (std::size_t end; (end = peer.input.find('\n')) != std::string::npos;) {
                    std::string line = peer.input.substr(0, end);
                    peer.input.erase(0, end + 1);
                    // Lets clients end their lines with CR LF.
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    peer.output += device_->control(line) + "\n";
                }
            } else if (!peer.closeAfterOutput) {
                auto out = peer.link->receive(bytes);
                peer.output += out.bytes;
                // A serial line cannot be dropped: the reply just stops there.
                if (out.close && peer.kind == Peer::Kind::Tcp) peer.closeAfterOutput = true;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        // End of stream or a read error closes a socket peer. A Pty peer stays in place whatever
        // the read returns.
        if (peer.kind != Peer::Kind::Pty) closePeer(peer);  // end of stream or error
        return;
    }
}

// Sends as much queued output as the descriptor accepts. On EAGAIN the rest stays queued, and the
// next pass asks for POLLOUT.
void EmulatorServer::flush(Peer& peer) {
    while (!peer.output.empty()) {
        ssize_t n = peer.kind == Peer::Kind::Pty
                        ? ::write(peer.fd, peer.output.data(), peer.output.size())
                        : ::send(peer.fd, peer.output.data(), peer.output.size(), MSG_NOSIGNAL);
        if (n > 0) {
            peer.output.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (peer.kind == Peer::Kind::Pty) {
            peer.output.clear();  // nobody reads the line
            return;
        }
        closePeer(peer);
        return;
    }
    // The peer is closed only once the whole reply has gone out.
    if (peer.closeAfterOutput) closePeer(peer);
}

void EmulatorServer::closePeer(Peer& peer) {
    if (peer.kind != Peer::Kind::Pty) link::closeFd(peer.fd);
    peer.closed = true;
}

void EmulatorServer::run(int stopFd) {
    for (;;) {
        std::vector<pollfd> polls{{stopFd, POLLIN, 0}};
        if (tcpListener_ >= 0) polls.push_back({tcpListener_, POLLIN, 0});
        if (controlListener_ >= 0) polls.push_back({controlListener_, POLLIN, 0});
        std::size_t firstPeer = polls.size();
        // The default wakeup is one second. It is lowered to the shortest time left before any
        // link peer's partial frame expires, and clamped to 0 when one is already overdue. For
        // example, input 1.5 s ago leaves 500 ms.
        int timeout = 1000;
        auto now = std::chrono::steady_clock::now();
        for (auto& peer : peers_) {
            short events = POLLIN;
            if (!peer->output.empty()) events |= POLLOUT;
            polls.push_back({peer->fd, events, 0});
            if (peer->link && peer->link->midFrame()) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(peer->lastInput +
                                                                                  kPartialFrameTimeout - now);
                timeout = std::clamp(static_cast<int>(left.count()), 0, timeout);
            }
        }
        int ready = ::poll(polls.data(), polls.size(), timeout);
        // On EINTR the entries still carry the revents of 0 they were built with, so the pass runs
        // harmlessly and the loop polls again.
        if (ready < 0 && errno != EINTR) return;
        if (polls[0].revents) return;  // asked to stop

        // Entries between index 1 and firstPeer are the listeners; which listener is which is told
        // apart by its descriptor.
        for (std::size_t i = 1; i < firstPeer; ++i)
            if (polls[i].revents & POLLIN) acceptPeers(polls[i].fd, polls[i].fd == controlListener_);
        now = std::chrono::steady_clock::now();
        // acceptPeers may append peers during this pass. They have no pollfd entry yet and sit
        // after the polled ones, so i - firstPeer still maps onto the right peer.
        for (std::size_t i = firstPeer; i < polls.size(); ++i) {
            Peer& peer = *peers_[i - firstPeer];
            // POLLHUP and POLLERR also go to readFrom, so that the read itself reports the end or
            // the error.
            if (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) readFrom(peer);
            if (!peer.closed && peer.link && peer.link->midFrame() && now - peer.lastInput >= kPartialFrameTimeout) {
                auto out = peer.link->abandonPartialFrame();
                peer.output += out.bytes;
            }
            if (!peer.closed) flush(peer);
        }
        // Closed peers are erased only here, after every index of this pass has been used.
        std::erase_if(peers_, [](const auto& peer) { return peer->closed; });
    }
}

}  // namespace quon::emulator
