/*
 * Bounded input and output on descriptors. readSome waits with poll until a deadline, then appends
 * what one read returns. writeAll keeps writing until every byte is out, and each time the
 * descriptor would block it waits on POLLOUT for at most `stall`. Every outcome comes down to Ok,
 * Timeout or Closed, and EINTR is always retried. writeAll can only stop at `stall` when write
 * returns EAGAIN instead of blocking, which is what setNonBlocking arranges.
 */
#include "link/fd_io.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quon::link {
namespace {

// The time left is rounded up to whole milliseconds, so a deadline 0.3 ms away gives 1, not 0, and
// poll does not report a timeout early. A past deadline gives 0, and the value is clamped so it
// fits an int.
int millisecondsUntil(Deadline deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1'000'000'000));
}

// Only a socket can take send with MSG_NOSIGNAL; any other descriptor is written with plain write.
bool isSocket(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

IoResult readSome(int fd, std::string& out, Deadline deadline) {
    char buffer[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, millisecondsUntil(deadline));
        if (ready < 0) {
            // The loop recomputes the timeout from the deadline, so an interrupted poll does not
            // stretch the total wait.
            if (errno == EINTR) continue;
            return IoResult::Closed;
        }
        if (ready == 0) return IoResult::Timeout;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            return IoResult::Ok;
        }
        // When poll reports readable but the read would block, the loop polls again, and it
        // reports Timeout once the deadline has passed.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (std::chrono::steady_clock::now() >= deadline) return IoResult::Timeout;
            continue;
        }
        return IoResult::Closed;  // end of stream, or EIO from a hung-up terminal
    }
}

IoResult writeAll(int fd, std::string_view bytes, std::chrono::milliseconds stall) {
    bool socket = isSocket(fd);
    while (!bytes.empty()) {
        ssize_t n = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                           : ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN, or a write of zero bytes, falls through to wait for room.
        if (n < 0 && errno != EAGAIN) return IoResult::Closed;
        pollfd p{fd, POLLOUT, 0};
        // The stall timer restarts on every wait, so a peer that keeps taking a few bytes within
        // each `stall` never times out, however long the whole write takes.
        int ready = ::poll(&p, 1, static_cast<int>(stall.count()));
        if (ready == 0) return IoResult::Timeout;
        if (ready < 0 && errno != EINTR) return IoResult::Closed;
        // On an error or hang-up without POLLOUT the result is Closed; when POLLOUT is also set,
        // the next write reports the real outcome.
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP)) && !(p.revents & POLLOUT)) return IoResult::Closed;
    }
    return IoResult::Ok;
}

void setNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    // If F_GETFL fails, the descriptor is left as it was.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    // Setting -1 makes a second call a no-op, so a descriptor number reused by a later open is not
    // closed by mistake.
    fd = -1;
}

}  // namespace quon::link
