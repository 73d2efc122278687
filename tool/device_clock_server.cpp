/*
 * Runs each question on its own thread. The mutex guards out_ and answer_. ask refuses while a
 * question is out, the worker stores its result and clears out_, and answer takes and empties the
 * stored result.
 */
#include "tool/device_clock_server.h"

#include <utility>

namespace quon::tool {

ServerClockQuery::ServerClockQuery(Ask ask) : ask_(std::move(ask)) {}

ServerClockQuery::~ServerClockQuery() {
    if (worker_.joinable()) worker_.join();
}

bool ServerClockQuery::ask(const std::string& server) {
    {
        std::lock_guard lock(mutex_);
        // out_ is set under the lock before the thread exists, so two calls cannot both start a
        // question.
        if (out_) return false;
        out_ = true;
    }
    // The one before has ended: its answer is in.
    if (worker_.joinable()) worker_.join();
    // Assigning to a std::thread that is still joinable would terminate the program, hence the
    // join before this line. The worker uses this, so the destructor's join keeps the object alive
    // until the worker ends.
    worker_ = std::thread([this, server] {
        Result<std::string> got = ask_(server);
        std::lock_guard lock(mutex_);
        // emplace replaces an answer that was never taken, so only the newest one is kept.
        answer_.emplace(std::move(got));
        out_ = false;
    });
    return true;
}

std::optional<Result<std::string>> ServerClockQuery::answer() {
    std::lock_guard lock(mutex_);
    std::optional<Result<std::string>> taken = std::move(answer_);
    // A moved-from optional still holds a value, so it is reset to mark the answer as taken.
    answer_.reset();
    return taken;
}

}  // namespace quon::tool
