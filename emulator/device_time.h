#pragma once
// The device's calendar: civil date and time without a zone, as the device's
// clock shows it, counted in seconds for offsets and comparisons, and the
// fixed-width forms the commands and signatures use.

#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"

namespace quon::emulator {

// Seconds since 1970-01-01 00:00:00 of the same calendar (no zone, no leap seconds).
long long toSeconds(const LocalTime& t);
LocalTime fromSeconds(long long seconds);

// `value` with at least `width` digits, leading zeros added.
std::string digits(long long value, int width);

std::string ddmmyy(const LocalTime& t);
std::string hhmmss(const LocalTime& t);
std::string yymmdd(const LocalTime& t);
std::string hhmm(const LocalTime& t);
std::string yymmddhhmm(const LocalTime& t);

// "DDMMYY" (years 2000-2099) as a date at midnight; nothing when it is not a
// real day (31 April, 29 February outside a leap year, letters).
std::optional<LocalTime> parseDdmmyy(std::string_view text);
// "HHMMSS" as hours, minutes, seconds of a day; nothing when out of range.
std::optional<LocalTime> parseHhmmss(std::string_view text);

// A text of exactly `width` decimal digits as a number.
std::optional<long long> fixedNumber(std::string_view text, std::size_t minWidth, std::size_t maxWidth);

}  // namespace quon::emulator
