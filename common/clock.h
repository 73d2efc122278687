#pragma once
// The local clock with milliseconds. Core code asks an IClock, so tests can
// set the time.

#include <memory>

namespace quon {

struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual LocalTime now() const = 0;
};

class SystemClock final : public IClock {
public:
    LocalTime now() const override;
};

// A clock that shows what it is told; for tests and replays.
class FixedClock final : public IClock {
public:
    explicit FixedClock(LocalTime t) : time_(t) {}
    LocalTime now() const override { return time_; }
    void set(LocalTime t) { time_ = t; }

private:
    LocalTime time_;
};

}  // namespace quon
