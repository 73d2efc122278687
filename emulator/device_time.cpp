/*
 * Converts the device's zone-less civil time to and from a seconds count, using std::chrono's
 * civil calendar. It formats the fixed-width two-digit date and time fields. It parses the
 * six-digit date and time fields with range checks.
 */
#include "emulator/device_time.h"

#include <chrono>

namespace quon::emulator {
namespace {

using namespace std::chrono;

// year_month_day::ok() rejects days that do not exist, such as 31 April or 29 February 2023.
bool realDay(int year, int month, int day) {
    return year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                          std::chrono::day{static_cast<unsigned>(day)}}
        .ok();
}

}  // namespace

long long toSeconds(const LocalTime& t) {
    sys_days date = year_month_day{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                                   std::chrono::day{static_cast<unsigned>(t.day)}};
    // For example, 1970-01-02 01:00:00 is 1 day × 86400 + 3600 = 90000.
    return date.time_since_epoch().count() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

LocalTime fromSeconds(long long seconds) {
    // Division truncates toward zero, so -1 first gives days 0 and rest -1. The step below turns
    // this into days -1 and rest 86399, which is 1969-12-31 23:59:59.
    long long days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    year_month_day date{sys_days{std::chrono::days{days}}};
    return LocalTime{static_cast<int>(date.year()),
                     static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day())),
                     static_cast<int>(rest / 3600),
                     static_cast<int>(rest / 60 % 60),
                     static_cast<int>(rest % 60),
                     0};
}

// The sign stays outside the width, so digits(-5, 3) is "-005". Longer values are not cut:
// digits(123, 2) is "123".
std::string digits(long long value, int width) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

// Only the last two digits of the year are kept: 2025 gives "25".
std::string ddmmyy(const LocalTime& t) { return digits(t.day, 2) + digits(t.month, 2) + digits(t.year % 100, 2); }
std::string hhmmss(const LocalTime& t) { return digits(t.hour, 2) + digits(t.minute, 2) + digits(t.second, 2); }
std::string yymmdd(const LocalTime& t) { return digits(t.year % 100, 2) + digits(t.month, 2) + digits(t.day, 2); }
std::string hhmm(const LocalTime& t) { return digits(t.hour, 2) + digits(t.minute, 2); }
std::string yymmddhhmm(const LocalTime& t) { return yymmdd(t) + hhmm(t); }

// Any character other than a digit rejects the text, signs included. For example, "0042" with
// widths 1 to 4 gives 42.
std::optional<long long> fixedNumber(std::string_view text, std::size_t minWidth, std::size_t maxWidth) {
    if (text.size() < minWidth || text.size() > maxWidth) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<LocalTime> parseDdmmyy(std::string_view text) {
    // Once all six characters are digits, the pairs are read directly and "YY" becomes 2000 to
    // 2099. "290223" is 29 February 2023, which realDay rejects.
    if (!fixedNumber(text, 6, 6)) return std::nullopt;
    int day = (text[0] - '0') * 10 + (text[1] - '0');
    int month = (text[2] - '0') * 10 + (text[3] - '0');
    int year = 2000 + (text[4] - '0') * 10 + (text[5] - '0');
    if (month < 1 || month > 12 || day < 1 || !realDay(year, month, day)) return std::nullopt;
    return LocalTime{year, month, day, 0, 0, 0, 0};
}

std::optional<LocalTime> parseHhmmss(std::string_view text) {
    if (!fixedNumber(text, 6, 6)) return std::nullopt;
    int hour = (text[0] - '0') * 10 + (text[1] - '0');
    int minute = (text[2] - '0') * 10 + (text[3] - '0');
    int second = (text[4] - '0') * 10 + (text[5] - '0');
    // Digit pairs cannot be negative, so only the upper bounds are checked: "240000" is refused.
    // The date fields of the result stay 0.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return LocalTime{0, 0, 0, hour, minute, second, 0};
}

}  // namespace quon::emulator
