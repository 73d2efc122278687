#pragma once
// Asks the tax server for its clock off the window's thread, so that a slow
// or silent server never holds the window: at most one question is out at a
// time, and its answer is taken at a later refresh. Each question is bounded
// by the server-time object's own timeouts.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/result.h"

namespace quon::tool {

class ServerClockQuery {
public:
    // The server-time object's call: date + "|" + time, or why there is none.
    using Ask = std::function<Result<std::string>(const std::string& server)>;

    explicit ServerClockQuery(Ask ask);
    // Waits for a question still out (at most its timeout).
    ~ServerClockQuery();
    ServerClockQuery(const ServerClockQuery&) = delete;
    ServerClockQuery& operator=(const ServerClockQuery&) = delete;

    // Starts a question unless one is out; whether one was started.
    bool ask(const std::string& server);
    // The answer that came since the last call, if one did.
    std::optional<Result<std::string>> answer();

private:
    Ask ask_;
    std::thread worker_;
    std::mutex mutex_;
    bool out_ = false;
    std::optional<Result<std::string>> answer_;
};

}  // namespace quon::tool
