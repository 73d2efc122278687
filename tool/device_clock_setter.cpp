/*
 * Sets the system clock to a local moment. The fields are converted to a tm, mktime turns them
 * into seconds, and clock_settime applies them. A missing right is reported with its own text; any
 * other failure gives the call name and the system's reason.
 */
#include "tool/device_clock_setter.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "tool/device_clock_texts.h"

namespace quon::tool {

Status SystemClockSetter::set(const LocalTime& moment) {
    std::tm local{};
    local.tm_year = moment.year - 1900;
    local.tm_mon = moment.month - 1;
    local.tm_mday = moment.day;
    local.tm_hour = moment.hour;
    local.tm_min = moment.minute;
    local.tm_sec = moment.second;
    local.tm_isdst = -1;  // summer time as the zone has it on that day
    // mktime normalizes fields outside their range and returns -1 when the moment cannot be
    // represented.
    const time_t seconds = ::mktime(&local);
    if (seconds == static_cast<time_t>(-1)) return Status::failure("mktime: " + std::string(std::strerror(errno)));
    // The moment's milliseconds are not used; the clock is set to a whole second.
    const timespec when{seconds, 0};
    if (::clock_settime(CLOCK_REALTIME, &when) == 0) return success();
    // errno is saved before the comparison and strerror, which could change it.
    const int error = errno;
    if (error == EPERM) return Status::failure(text::kPcClockNoRight);
    return Status::failure("clock_settime: " + std::string(std::strerror(error)));
}

}  // namespace quon::tool
