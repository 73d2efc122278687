#include "driver/engine/ftp/ftp_worker.h"

#include <utility>

namespace quon {

FtpWorker::FtpWorker(std::shared_ptr<std::atomic<bool>> stop) : stop_(std::move(stop)) {}

FtpWorker::~FtpWorker() { stop(); }

void FtpWorker::start(std::function<void()> pass) {
    if (busy() || stopping()) return;
    passEnded_ = false;
    passFailure_ = nullptr;
    thread_ = std::thread([this, pass = std::move(pass)] {
        std::exception_ptr failure;
        try {
            pass();
        } catch (...) {
            failure = std::current_exception();  // thrown again on the engine's thread
        }
        std::lock_guard lock(mutex_);
        passFailure_ = failure;
        passEnded_ = true;
        changed_.notify_all();
    });
}

void FtpWorker::runHandedOver() {
    // A step's message box runs the event loop; a tick that comes then does
    // not start the next step inside this one.
    if (inStep_ || !busy()) return;
    std::unique_lock lock(mutex_);
    for (std::size_t count = steps_.size(); count > 0 && !steps_.empty(); --count) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        lock.unlock();
        inStep_ = true;
        std::exception_ptr failure;
        try {
            step.run();
        } catch (...) {
            failure = std::current_exception();
        }
        inStep_ = false;
        lock.lock();
        if (step.waiter) {
            step.waiter->done = true;
            step.waiter->ran = !failure;
            changed_.notify_all();
        }
        if (failure) std::rethrow_exception(failure);  // the pass goes on without this step
    }
    if (!passEnded_ || !steps_.empty()) return;
    lock.unlock();
    thread_.join();
    if (std::exception_ptr failure = std::exchange(passFailure_, nullptr)) std::rethrow_exception(failure);
}

void FtpWorker::finishPass() {
    while (busy()) {
        runHandedOver();
        std::unique_lock lock(mutex_);
        if (!busy()) return;
        changed_.wait(lock, [this] { return !steps_.empty() || passEnded_; });
    }
}

void FtpWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_->store(true);
        for (Step& step : steps_)
            if (step.waiter) step.waiter->done = true;
        steps_.clear();
        changed_.notify_all();
    }
    // Asked from inside a step (its box's event loop): the pass is waiting
    // for that step, and is collected once it has ended.
    if (inStep_ || !thread_.joinable()) return;
    thread_.join();
}

bool FtpWorker::onEngine(std::function<void()> step) {
    Waiter waiter;
    std::unique_lock lock(mutex_);
    if (stopping()) return false;
    steps_.push_back({std::move(step), &waiter});
    changed_.notify_all();
    changed_.wait(lock, [&] { return waiter.done; });
    return waiter.ran;
}

void FtpWorker::post(std::function<void()> step) {
    std::lock_guard lock(mutex_);
    if (stopping()) return;
    steps_.push_back({std::move(step), nullptr});
    changed_.notify_all();
}

}  // namespace quon
