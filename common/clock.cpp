/*
 * Reads the system real-time clock and converts it to local calendar time with milliseconds, which
 * SystemClock::now returns as a LocalTime.
 */
#include "common/clock.h"

#include <ctime>
#include <sys/time.h>

namespace quon {

LocalTime SystemClock::now() const {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    ::localtime_r(&ts.tv_sec, &tm);
    // std::tm counts years from 1900 and months from 0, so both are shifted; milliseconds truncate
    // the nanoseconds, e.g. 999,999,999 ns gives 999.
    return LocalTime{tm.tm_year + 1900,
                     tm.tm_mon + 1,
                     tm.tm_mday,
                     tm.tm_hour,
                     tm.tm_min,
                     tm.tm_sec,
                     static_cast<int>(ts.tv_nsec / 1'000'000)};
}

}  // namespace quon
