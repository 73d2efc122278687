#pragma once
// A server on loopback that takes every connection and never says a word: an
// FTP server that hangs before its greeting, as a shop meets one whose
// machine is stuck. The connections stay open until it goes out of scope.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace quon::testing {

class SilentServer {
public:
    // Listening (throws std::runtime_error when it cannot).
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // "127.0.0.1:<port>".
    std::string address() const;
    // Connections taken so far.
    int connections() const { return connections_.load(); }

private:
    void serve();
    int listener_ = -1;
    int wake_[2] = {-1, -1};  // written to end serve()
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::vector<int> open_;  // serve()'s own
    std::thread thread_;
};

}  // namespace quon::testing
