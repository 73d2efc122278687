/*
 * Reads and writes numbers, truth values and short texts in the platform's fixed forms.
 * parseDecimal splits a text into sign, whole digits and fraction digits. parseWholeNumber,
 * parseTruth and formatPattern work on those digit strings, and formatPattern hands its rounded
 * digits to fillPattern.
 */
#include "common/number_text.h"

#include <cctype>
#include <cstdio>

namespace quon {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number split into sign, whole digits and fraction digits.
struct DecimalText {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

// Accepts an optional sign, digits, and an optional "." with digits, with spaces around it allowed
// and at least one digit in all: "5.", ".5" and "-3" are numbers, "." and "-" are not.
std::optional<DecimalText> parseDecimal(std::string_view text) {
    text = trimView(text);
    DecimalText d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
    while (i < text.size() && isDigit(text[i])) d.whole += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) d.fraction += text[i++];
    }
    if (i != text.size() || (d.whole.empty() && d.fraction.empty())) return std::nullopt;
    return d;
}

std::optional<long long> digitsToNumber(const std::string& digits) {
    long long value = 0;
    for (char c : digits) {
        // Stops before value * 10 + digit would pass the largest long long: with value
        // 922337203685477580, the digit 8 gives nothing while 7 still fits.
        if (value > (9'223'372'036'854'775'807LL - (c - '0')) / 10) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Adds one to a string of decimal digits.
std::string incrementDigits(std::string digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    // Every digit was 9, so "99" became "00" and takes a leading 1 to give "100"; an empty text
    // gives "1".
    return "1" + digits;
}

std::string fillPattern(const std::string& digits, std::string_view pattern) {
    std::string reversed;
    std::size_t next = digits.size();  // digits are taken from the right
    std::size_t lastPlaceholder = pattern.find_first_of("#0");
    for (std::size_t i = pattern.size(); i-- > 0;) {
        char p = pattern[i];
        if (p == '0' || p == '#') {
            if (i == lastPlaceholder) {
                // The leftmost placeholder takes every digit still left over.
                if (next == 0 && p == '0') reversed += '0';
                while (next > 0) reversed += digits[--next];
            } else if (next > 0) {
                reversed += digits[--next];
            } else if (p == '0') {
                reversed += '0';
            }
        } else {
            reversed += p;
        }
    }
    // Built backwards and then reversed: the digits "123" in "######00:00:00" give "00:01:23", and
    // the "#"s add nothing once the digits run out.
    return std::string(reversed.rbegin(), reversed.rend());
}

}  // namespace

std::string_view trimView(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string trim(std::string_view text) { return std::string(trimView(text)); }

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string printNumber(long long value) { return (value < 0 ? "" : " ") + std::to_string(value) + " "; }

std::optional<bool> parseTruth(std::string_view text) {
    std::string word = lowerAscii(trimView(text));
    if (word == "true") return true;
    if (word == "false") return false;
    // A text that is neither word is read as a number: "0.0" is false and "-0.5" is true.
    auto d = parseDecimal(text);
    if (!d) return std::nullopt;
    for (char c : d->whole + d->fraction)
        if (c != '0') return true;
    return false;
}

std::string truthWord(bool value) { return value ? "True" : "False"; }

std::optional<long long> parseWholeNumber(std::string_view text) {
    auto d = parseDecimal(text);
    if (!d) return std::nullopt;
    auto value = digitsToNumber(d->whole.empty() ? "0" : d->whole);
    if (!value) return std::nullopt;
    // The fraction is dropped, not rounded, so "-0.9" gives 0.
    return d->negative ? -*value : *value;
}

std::string formatPattern(std::string_view value, std::string_view pattern) {
    auto d = parseDecimal(value);
    if (!d) return std::string(value);
    std::string digits = d->whole;
    // Rounded half away from zero, as the platform's Format does.
    if (!d->fraction.empty() && d->fraction[0] >= '5') digits = incrementDigits(digits.empty() ? "0" : digits);
    std::size_t firstNonZero = digits.find_first_not_of('0');
    digits = firstNonZero == std::string::npos ? "" : digits.substr(firstNonZero);
    std::string body = fillPattern(digits, pattern);
    // Leading zeros were stripped, so a value that rounds to zero leaves no digits and gets no
    // "-": "-0.4" with "00" gives "00".
    return (d->negative && !digits.empty() ? "-" : "") + body;
}

std::string formatPattern(long long value, std::string_view pattern) {
    return formatPattern(std::to_string(value), pattern);
}

std::string formatHHMMSS(const LocalTime& t) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", t.hour % 100, t.minute % 100, t.second % 100);
    return buffer;
}

std::string Hex2(int value) {
    char buffer[16];
    // The value is read as unsigned, so a negative one prints all its bits: -1 gives "FFFFFFFF",
    // which still fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(value));
    return buffer;
}

std::optional<long long> HexToInt(std::string_view text) {
    text = trimView(text);
    // At most 15 digits means at most 16^15 - 1, well within a long long, so the loop cannot
    // overflow.
    if (text.empty() || text.size() > 15) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        int digit;
        if (isDigit(c)) digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

std::string LocalTimeStamp(const LocalTime& t) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%s%03d", formatHHMMSS(t).c_str(), t.millisecond % 1000);
    return buffer;
}

std::vector<std::string> splitList(const std::string& text, char separator) {
    std::vector<std::string> items;
    if (text.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        // When no separator is left, at - start runs past the end and substr takes the rest:
        // "a;;b" gives "a", "", "b", and "a;" gives "a", "".
        items.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return items;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace quon
