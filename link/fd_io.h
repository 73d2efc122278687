#pragma once
// Waiting reads and writes on a non-blocking descriptor (serial line,
// pseudo-terminal, socket), bounded by a deadline.

#include <chrono>
#include <string>
#include <string_view>

namespace quon::link {

using Deadline = std::chrono::steady_clock::time_point;

enum class IoResult { Ok, Timeout, Closed };

// Appends whatever arrives, waiting until the deadline for at least one byte.
IoResult readSome(int fd, std::string& out, Deadline deadline);

// Writes every byte; gives up when the other end takes nothing for `stall`.
// Sockets are written without SIGPIPE: a peer that went away is Closed.
IoResult writeAll(int fd, std::string_view bytes, std::chrono::milliseconds stall);

void setNonBlocking(int fd);
void closeFd(int& fd);

}  // namespace quon::link
