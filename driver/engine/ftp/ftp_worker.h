#pragma once
// The thread the FTP exchange runs on, beside the signing engine: one pass
// over the FTP sources at a time, its network steps (each bounded by the
// FTP client's limits) on a thread of its own, so that a slow or silent
// server never holds up the local documents. What needs the device or the
// engine's state (signing, the spool folder, the status window, message
// boxes) the pass hands over to the engine's thread, which runs it at its
// next pick-up tick: the device is only ever used by that thread.
//
// A pass waits for each step it hands over (onEngine), so the steps of one
// source come one at a time and in order; texts for the status window go
// over without waiting (post), in the order they were sent.
//
// stop() ends the pass within about a second: the flag it sets is the FTP
// client's abort flag (FtpOptions::abort), which cuts short the call in
// progress, and a step waiting for the engine is not run. What the pass had
// in hand then stays as a killed program leaves it.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quon {

class FtpWorker {
public:
    explicit FtpWorker(std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false));
    ~FtpWorker();  // stop()
    FtpWorker(const FtpWorker&) = delete;
    FtpWorker& operator=(const FtpWorker&) = delete;

    // --- the engine's thread ---

    // A pass is running, or has ended and is not yet collected by runHandedOver().
    bool busy() const { return thread_.joinable(); }
    // Starts `pass` on its own thread; nothing when busy or stopped.
    void start(std::function<void()> pass);
    // Runs the steps handed over so far, in their order (not those handed
    // over meanwhile: one signing of a pass between two job ticks, as a
    // local job gets). A pass that has ended is collected; what it threw is
    // thrown here, as is what a step threw.
    void runHandedOver();
    // Runs the steps as they come until the pass ends (a caller with nothing
    // else to do meanwhile).
    void finishPass();
    // Ends the pass: the call in progress is cut short, a step waiting for
    // the engine is not run; returns once the thread has ended.
    void stop();

    // --- the pass's thread ---

    // Runs `step` on the engine's thread and waits for it. False when it did
    // not run or did not end (stopped first, or it threw).
    bool onEngine(std::function<void()> step);
    // Runs `step` on the engine's thread later, without waiting.
    void post(std::function<void()> step);
    bool stopping() const { return stop_->load(); }

    // The flag stop() sets, for the FTP client (FtpOptions::abort).
    std::shared_ptr<const std::atomic<bool>> abortFlag() const { return stop_; }

private:
    struct Waiter {
        bool done = false;
        bool ran = false;  // to its end
    };
    struct Step {
        std::function<void()> run;
        Waiter* waiter = nullptr;  // nothing: posted
    };

    const std::shared_ptr<std::atomic<bool>> stop_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Step> steps_;
    bool passEnded_ = false;
    std::exception_ptr passFailure_;
    std::thread thread_;
    bool inStep_ = false;  // the engine's thread is running a step (its boxes run the event loop)
};

}  // namespace quon
