#pragma once
// Numbers and truth values as the Windows platform wrote and read them. The
// files and result files of the system depend on these exact forms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"

namespace quon {

// How `Print #` writes an integer: a space or "-", the digits, a space.
// 5 -> " 5 ", -5 -> "-5 ".
std::string printNumber(long long value);

// A truth value: "True"/"False" in any letter case, or a number (non-zero is
// true). Anything else has no value, which the caller must handle.
std::optional<bool> parseTruth(std::string_view text);

// The words written for a truth value: "True" / "False".
std::string truthWord(bool value);

// A decimal number with its fraction dropped ("2.9" -> 2, "-1.5" -> -1).
// Blanks around it are allowed; anything else is not a number.
std::optional<long long> parseWholeNumber(std::string_view text);

// `Format` with a numeric pattern of "#", "0" and literal characters, such as
// "######00000000" (at least eight digits) or "######00:00:00". A text that is
// not a number comes back unchanged.
std::string formatPattern(std::string_view value, std::string_view pattern);
std::string formatPattern(long long value, std::string_view pattern);

// `Format(time, "HHMMSS")`.
std::string formatHHMMSS(const LocalTime& t);

// Two upper-case hexadecimal digits (at least two: 255 -> "FF", 10 -> "0A").
std::string Hex2(int value);
// A hexadecimal text ("0A", "ff") as a number; nothing when it is not one.
std::optional<long long> HexToInt(std::string_view text);

// Hour, minute, second as two digits each and the milliseconds as three:
// 14:30:05.123 -> "143005123".
std::string LocalTimeStamp(const LocalTime& t);

// Spaces removed at both ends, as the platform's Trim (tabs stay).
std::string_view trimView(std::string_view text);
std::string trim(std::string_view text);

// ASCII letters folded to lower / upper case; other bytes pass unchanged.
std::string lowerAscii(std::string_view text);
std::string upperAscii(std::string_view text);

// Splits at ";" as the platform's Split does (an empty text gives no items).
std::vector<std::string> splitList(const std::string& text, char separator = ';');

// Every occurrence of `from` replaced by `to`, left to right, as the platform's
// Replace does; an empty `from` leaves the text as it is.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace quon
