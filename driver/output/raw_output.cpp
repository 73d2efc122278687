/*
 * Opens and writes raw outputs of four kinds, chosen by the name in this order: a "\\host\queue"
 * path whose bytes are gathered in memory and sent as one job through IPrinterSystem at close, a
 * port name the PortMap resolves to a device, a folder name ending in "/" that gets a new
 * time-stamped file, and any other file path. Ports and files are opened non-blocking with a
 * bounded retry, and writes poll for room under a deadline that restarts whenever bytes go out.
 * The first write failure is kept in Impl, so each later write fails at once and close reports it.
 * An output is opened, written, then closed; destruction or move-assignment without close abandons
 * it.
 */
#include "driver/output/raw_output.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "common/number_text.h"
#include "common/paths.h"
#include "common/settings/settings_lines.h"
#include "common/text_file.h"

namespace quon {

namespace {

// Port names compare upper-cased, trimmed and without one ending colon, so " lpt1: " and "LPT1"
// find the same entry.
std::string portKey(std::string_view name) {
    std::string key = upperAscii(trim(name));
    if (!key.empty() && key.back() == ':') key.pop_back();
    return key;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kOpenRetry{50};

// Whole seconds, plus three decimals when needed: 1500 ms gives "1" and then 500 + 1000 = "1500"
// cut to "500", so "1.500"; 5 ms gives "0.005"; 2000 ms gives just "2".
std::string secondsText(milliseconds wait) {
    const auto ms = wait.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) text += "." + std::to_string(ms % 1000 + 1000).substr(1);
    return text;
}

std::string noDataError(const std::string& what, milliseconds wait) {
    return what + ": took no data for " + secondsText(wait) + " s";
}

// A deadline already past gives 0 rather than a negative count, because poll() takes a negative
// timeout as waiting without end.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

// Opens without ever blocking: a FIFO without a reader, a serial port without
// its carrier, a printer that is not ready answer at once, and the open is
// tried again until the wait is over. errno tells the failure (ETIMEDOUT
// when the wait ran out).
int openBounded(const std::string& path, int flags, milliseconds wait) {
    // O_NONBLOCK stays set on the returned descriptor, which is why write() must poll for room
    // when the device is busy.
    const auto deadline = Clock::now() + wait;
    for (;;) {
        int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno == EINTR) continue;
        // ENXIO (a FIFO with no reader), EAGAIN and EBUSY mean "not ready yet" and are tried
        // again; any other error ends the open at once.
        if (errno != ENXIO && errno != EAGAIN && errno != EBUSY) return -1;
        if (Clock::now() >= deadline) {
            errno = ETIMEDOUT;
            return -1;
        }
        // The last sleep reaches just past the deadline: with 20 ms left it sleeps 21 ms, and the
        // next failure then reports ETIMEDOUT.
        std::this_thread::sleep_for(std::min(kOpenRetry, milliseconds(remainingMs(deadline) + 1)));
    }
}

// A new file in `folder`, never one that is there: the time and a number
// that counts up until a name is free.
int openNewFileIn(const std::string& folder, std::string& name) {
    // The stamp is to the second, so several documents in the same second differ only by the
    // number, 001 up to 999.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int number = 1; number <= 999; ++number) {
        name = folder + stamp + "-" + formatPattern(number, "000") + ".prn";
        // O_EXCL makes the open itself fail with EEXIST when the name exists, so a file another
        // process made in between is never overwritten; any other error stops the search with
        // `name` holding the path that failed.
        int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// write() with SIGPIPE held back: a reader that goes away is this output's
// error (EPIPE), never the end of the program.
ssize_t writeWithoutSigpipe(int fd, std::string_view bytes) {
    // SIGPIPE is blocked only for this thread and only around the write; a SIGPIPE already pending
    // before is left for the restored mask to deliver.
    sigset_t pipeOnly, previous, pending;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    const int err = errno;
    if (written < 0 && err == EPIPE && !alreadyPending) {
        const timespec none{0, 0};
        // The SIGPIPE this write raised is taken off the pending set without waiting, so
        // unblocking does not deliver it; errno is saved first because these calls may change it.
        while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = err;
    return written;
}

}  // namespace

PortMap::PortMap() {
    for (int n = 1; n <= 3; ++n) set("LPT" + std::to_string(n), "/dev/usb/lp" + std::to_string(n - 1));
    set("PRN", "/dev/usb/lp0");
    for (int n = 1; n <= 4; ++n) set("COM" + std::to_string(n), "/dev/ttyS" + std::to_string(n - 1));
}

// Each "PORT=device" line overrides the built-in map or an earlier line for the same port;
// "WAIT=n" with n > 0 sets the wait in seconds, and every unusable line is logged together once
// the file has been read.
PortMap PortMap::load(const std::filesystem::path& file) {
    PortMap map;
    // Device paths as the file system names them.
    const std::vector<std::string> lines = settingsLines(ReadWholeFile(file), SettingsText::FileSystem);
    std::vector<std::string> problems;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        auto unusable = [&](std::string_view why) { problems.push_back(unusableLine(file, n + 1, why)); };
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            if (!trim(line).empty()) unusable("no \"PORT=device\"; the line is ignored");
            continue;
        }
        std::string port = trim(line.substr(0, equals));
        std::string device = trim(line.substr(equals + 1));
        if (upperAscii(port) == "WAIT") {
            auto seconds = parseWholeNumber(device);
            if (seconds && *seconds > 0) map.setWait(std::chrono::seconds(*seconds));
            else
                unusable("WAIT \"" + device + "\" is not a number of seconds; the line is ignored");
            continue;
        }
        if (!port.empty() && !device.empty()) map.set(port, device);
        else
            unusable("a port name and a device are needed; the line is ignored");
    }
    logUnusableLines(file, problems);
    return map;
}

PortMap PortMap::loadDefault(const std::filesystem::path& appFolder) { return load(appFolder / kPortMapFileName); }

void PortMap::set(std::string_view port, std::string device) { devices_[portKey(port)] = std::move(device); }

std::optional<std::string> PortMap::deviceOf(std::string_view name) const {
    auto it = devices_.find(portKey(name));
    if (it == devices_.end()) return std::nullopt;
    return it->second;
}

// Needs both parts non-empty: "\\srv\lp" gives host "srv" and queue "lp", while "\\srv\" or
// "\\\lp" give nothing; only the first backslash after the host splits, so later ones stay in the
// queue name.
std::optional<SharedPrinter> parseSharedPrinter(std::string_view name) {
    if (!name.starts_with("\\\\")) return std::nullopt;
    std::string_view rest = name.substr(2);
    std::size_t slash = rest.find('\\');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size()) return std::nullopt;
    return SharedPrinter{std::string(rest.substr(0, slash)), std::string(rest.substr(slash + 1))};
}

struct RawOutput::Impl {
    std::string name;
    int fd = -1;
    std::optional<SharedPrinter> shared;
    std::string job;  // a shared printer's bytes, sent as one job at close
    IPrinterSystem* printers = nullptr;
    milliseconds wait = kOutputWait;
    std::string failure;  // once set, the output takes nothing more
    bool closed = false;

    // Each call replaces `failure`, but write() returns before reaching here once it is set, so
    // the first error is the one kept.
    Status fail(std::string error) {
        failure = std::move(error);
        // What a port still holds for a printer that takes nothing would
        // make the close wait for it too.
        if (fd >= 0 && ::isatty(fd)) ::tcflush(fd, TCOFLUSH);
        return Status::failure(failure);
    }
};

RawOutput::RawOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RawOutput::RawOutput(RawOutput&&) noexcept = default;
// The output being replaced is abandoned first, so its descriptor is closed and any unsent shared
// job is dropped.
RawOutput& RawOutput::operator=(RawOutput&& other) noexcept {
    if (this != &other) {
        abandon();
        impl_ = std::move(other.impl_);
    }
    return *this;
}
RawOutput::~RawOutput() { abandon(); }

void RawOutput::abandon() {
    // A moved-from output has no Impl, so abandoning it does nothing.
    if (!impl_ || impl_->closed) return;
    impl_->closed = true;
    if (impl_->fd >= 0) ::close(impl_->fd);  // what was written stays written
    impl_->job.clear();                      // half a document is no print job
}

const std::string& RawOutput::name() const { return impl_->name; }

Result<RawOutput> RawOutput::open(std::string_view name, bool append, IPrinterSystem& printers, const PortMap& ports) {
    auto impl = std::make_unique<Impl>();
    impl->name = std::string(name);
    impl->printers = &printers;
    impl->wait = ports.wait();
    // The shared-printer check comes before the port map, and the port map before the file cases,
    // so "LPT1" never becomes a file named LPT1.
    if (name.starts_with("\\\\")) {
        impl->shared = parseSharedPrinter(name);
        if (!impl->shared) return Result<RawOutput>::failure(impl->name + ": not a printer path \\\\host\\queue");
        return RawOutput(std::move(impl));
    }
    if (auto device = ports.deviceOf(name)) {
        // A port that is not there must not become a new file.
        const std::string what = impl->name + " (" + *device + ")";
        // Without O_CREAT, a device path that does not exist fails here instead of creating a
        // file.
        impl->fd = openBounded(*device, O_WRONLY | O_NOCTTY | (append ? O_APPEND : 0), impl->wait);
        if (impl->fd < 0) {
            if (errno == ETIMEDOUT) return Result<RawOutput>::failure(noDataError(what, impl->wait));
            return Result<RawOutput>::failure(systemError(what));
        }
        return RawOutput(std::move(impl));
    }
    if (name.ends_with("/")) {
        std::string file;
        impl->fd = openNewFileIn(fileSystemName(impl->name), file);
        if (impl->fd < 0) return Result<RawOutput>::failure(systemError(file.empty() ? impl->name : file));
        return RawOutput(std::move(impl));
    }
    // A file name may name a FIFO or a device too: it gets the same bounded
    // wait. An output of Param.ini names it in Windows-1253.
    impl->fd = openBounded(fileSystemName(impl->name), O_WRONLY | O_NOCTTY | O_CREAT | (append ? O_APPEND : O_TRUNC),
                           impl->wait);
    if (impl->fd < 0) {
        if (errno == ETIMEDOUT) return Result<RawOutput>::failure(noDataError(impl->name, impl->wait));
        return Result<RawOutput>::failure(systemError(impl->name));
    }
    return RawOutput(std::move(impl));
}

Status RawOutput::write(std::string_view bytes) {
    if (impl_->closed) return Status::failure(impl_->name + ": already closed");
    if (!impl_->failure.empty()) return Status::failure(impl_->failure);
    // A shared printer only gathers bytes; nothing reaches the server before close().
    if (impl_->shared) {
        impl_->job.append(bytes);
        return success();
    }
    // The wait starts again with every byte the output takes.
    auto deadline = Clock::now() + impl_->wait;
    while (!bytes.empty()) {
        ssize_t written = writeWithoutSigpipe(impl_->fd, bytes);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            deadline = Clock::now() + impl_->wait;
            continue;
        }
        // A write returning 0, or EAGAIN/EWOULDBLOCK, falls through to poll() and waits for room
        // until the deadline.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return impl_->fail(systemError(impl_->name));
        pollfd room{impl_->fd, POLLOUT, 0};
        int ready = ::poll(&room, 1, remainingMs(deadline));
        if (ready < 0 && errno != EINTR) return impl_->fail(systemError(impl_->name));
        // A poll interrupted by a signal loops back to write again under the same deadline.
        if (ready == 0) return impl_->fail(noDataError(impl_->name, impl_->wait));
    }
    return success();
}

Status RawOutput::close() {
    // Marking the output closed first makes a second close() a success that does nothing.
    if (impl_->closed) return success();
    impl_->closed = true;
    if (impl_->shared) {
        // The job is sent even when empty, and one send is the only try; the code is reported in
        // the message on failure.
        int code = impl_->printers->rawJobOnServer(impl_->shared->host, impl_->shared->queue, impl_->job);
        impl_->job.clear();
        if (code != kRawPrintOk)
            return Status::failure(impl_->name + ": the print job failed (" + std::to_string(code) + ")");
        return success();
    }
    int fd = impl_->fd;
    impl_->fd = -1;
    // A close error is reported only when no write failed before; an earlier write failure is what
    // close() reports.
    if (::close(fd) != 0 && impl_->failure.empty()) return Status::failure(systemError(impl_->name));
    if (!impl_->failure.empty()) return Status::failure(impl_->failure);
    return success();
}

}  // namespace quon
