#pragma once
// The texts of the clock window (FrmRTC): the PC column as it shows the PC's
// clock, dates and times as the user types them (day before month, as on a
// Greek system), the device's clock commands and replies, and the answer of
// the server-time object.

#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"

namespace quon::tool {

// What one column shows.
struct ClockColumn {
    std::string date;
    std::string time;

    bool operator==(const ClockColumn&) const = default;
};

// The PC column's date box: day-month-year without leading zeros ("5-12-2024").
std::string pcDateText(const LocalTime& t);
// The PC column's time box: "09:30:05", 24-hour, two digits each.
std::string pcTimeText(const LocalTime& t);
// Today in the system's short date form ("5/12/2024").
std::string shortDateText(const LocalTime& t);

// A typed date: day, month and year separated by "-", "/" or "."; day and
// month of one or two digits, the year of two (00-29: 2000s, 30-99: 1900s)
// or four. Nothing when it is not a real day. Only the date fields are set.
std::optional<LocalTime> parseDateText(std::string_view text);
// A typed time: hours:minutes or hours:minutes:seconds, each of one or two
// digits, within a day. Nothing otherwise. Only the time fields are set.
std::optional<LocalTime> parseTimeText(std::string_view text);

// The date of `date` and the time of `time` as one moment.
LocalTime joinDateTime(const LocalTime& date, const LocalTime& time);

// The device commands: read the clock, and set it to a date and time
// ("T/DDMMYY/HHMMSS/", each part two digits).
inline constexpr const char* kReadClockCommand = "t/";
std::string setClockCommand(const LocalTime& moment);

// The device column from the reply to "t/": field 3 (DDMMYY) shown as
// DD-MM-YY, field 4 (HHMMSS, trimmed) as HH:MM:SS.
ClockColumn deviceColumn(const std::string& reply);

// The server column from the server-time object's answer, date + "|" + time:
// every "/" of the date shown as "-"; an answer without "|" has no time.
ClockColumn serverColumn(const std::string& answer);

}  // namespace quon::tool
