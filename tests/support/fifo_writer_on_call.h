#pragma once
// Stands by a FIFO while a test runs. Should anything open the FIFO for
// reading, it gets one line and the end of its input at once: a reader that
// would otherwise wait forever for a writer gets a document instead, and the
// test fails on what it got rather than hanging.

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quon::testing {

class FifoWriterOnCall {
public:
    // Makes the FIFO at `path`.
    explicit FifoWriterOnCall(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + path_.string());
        thread_ = std::thread([this] {
            while (!stop_) {
                // Without a reader a non-blocking open for writing fails at once.
                int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    (void)!::write(fd, "FIFO\r\n", 6);
                    ::close(fd);
                    opened_ = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~FifoWriterOnCall() {
        stop_ = true;
        thread_.join();
    }
    FifoWriterOnCall(const FifoWriterOnCall&) = delete;
    FifoWriterOnCall& operator=(const FifoWriterOnCall&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Someone opened it for reading.
    bool wasOpened() const { return opened_; }

private:
    std::filesystem::path path_;
    std::atomic<bool> stop_{false}, opened_{false};
    std::thread thread_;
};

}  // namespace quon::testing
