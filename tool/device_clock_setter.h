#pragma once
// Setting the PC's clock. The system decides who may: a program without the
// right to is refused, and the refusal comes back with its reason, so the
// window can tell the user; nothing ever pretends the clock was set.

#include "common/clock.h"
#include "common/result.h"

namespace quon::tool {

class IPcClockSetter {
public:
    virtual ~IPcClockSetter() = default;
    // Sets the PC's local date and time (seconds; no milliseconds).
    virtual Status set(const LocalTime& moment) = 0;
};

// The system clock, through clock_settime (needs CAP_SYS_TIME).
class SystemClockSetter final : public IPcClockSetter {
public:
    Status set(const LocalTime& moment) override;
};

}  // namespace quon::tool
