#pragma once
// What the service window drives: one pass of the upload cycle every time its
// timer fires. The window owns Start, Stop and the timer; the cycle owns the
// devices, their records and the server.

#include <optional>
#include <string>

namespace quon::updater {

class IUploadCycle {
public:
    virtual ~IUploadCycle() = default;
    // Start and Stop pressed: ticks from now on do, or do not, examine devices.
    virtual void start() = 0;
    virtual void stop() = 0;
    // One tick; the status line it leaves when it set one (UTF-8).
    virtual std::optional<std::string> tick() = 0;
};

}  // namespace quon::updater
