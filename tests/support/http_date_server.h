#pragma once
// A web server on loopback that answers every request with the status line
// and the Date header it is given (or, when told to keep silent, accepts the
// connection and never answers), and remembers the request lines it got.
// Header only; the test links Threads.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quon::testing {

struct HttpDateAnswer {
    std::string statusLine = "HTTP/1.1 200 OK";
    std::string date;     // the Date header's value; empty: no Date header
    bool silent = false;  // accept, read, never answer
};

class HttpDateServer {
public:
    explicit HttpDateServer(HttpDateAnswer answer) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~HttpDateServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    HttpDateServer(const HttpDateServer&) = delete;
    HttpDateServer& operator=(const HttpDateServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // "HEAD / HTTP/1.1", one per request, in order.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Polls in short steps so that the destructor never waits long.
    bool readable(int fd) const {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (::poll(&p, 1, 50) == 1) return true;
        return false;
    }
    void serve() {
        std::vector<int> held;  // connections of a silent server, closed at the end
        while (readable(listener_)) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char chunk[1024];
            while (request.find("\r\n\r\n") == std::string::npos && readable(client)) {
                const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
                if (got <= 0) break;
                request.append(chunk, static_cast<std::size_t>(got));
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request.substr(0, request.find("\r\n")));
            }
            if (answer_.silent) {
                held.push_back(client);
                continue;
            }
            std::string reply = answer_.statusLine + "\r\n";
            if (!answer_.date.empty()) reply += "Date: " + answer_.date + "\r\n";
            reply += "Content-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
        for (int fd : held) ::close(fd);
    }

    HttpDateAnswer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace quon::testing
