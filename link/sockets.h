#pragma once
// TCP and Unix-socket ends for the device link and the emulator's control
// interface. Descriptors come back non-blocking and close-on-exec.

#include <chrono>
#include <string>

#include "common/result.h"

namespace quon::link {

// Connects to HOST:PORT within the timeout; Nagle off (short frames).
Result<int> connectTcp(const std::string& host, int port, std::chrono::milliseconds timeout);

struct Listener {
    int fd = -1;
    int port = 0;  // the port bound (useful after asking for port 0)
};
// Listens on `host` (a numeric address, e.g. 127.0.0.1) and `port` (0: any free one).
Result<Listener> listenTcp(const std::string& host, int port);

// A Unix socket at `path`, readable and writable by its owner only; a stale
// socket file at the path is replaced.
Result<int> listenUnix(const std::string& path);
Result<int> connectUnix(const std::string& path);

// Accepts one waiting connection; -1 when none.
int acceptConnection(int listenerFd);

}  // namespace quon::link
