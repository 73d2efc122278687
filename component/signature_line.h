#pragma once
// The device's signature: one line of 77 characters, fields split by single
// spaces:
//   positions  1-40  SHA-1 of the signed input, 40 upper-case hex digits
//             42-45  day counter (4 digits)
//             47-54  total counter (8 digits)
//             56-65  date and time YYMMDDHHMM
//             67-77  device serial number (11 characters)
// The hash covers the document's bytes followed by the serial number, the
// total counter, the day counter, the date YYMMDD and the time HHMM, so a
// signature can be checked from the document and this line alone.

#include <optional>
#include <string>
#include <string_view>

namespace quon::component {

inline constexpr std::size_t kSignatureLength = 77;

struct SignatureLine {
    std::string hash;          // 40 upper-case hex digits
    std::string dayCounter;    // 4 digits
    std::string totalCounter;  // 8 digits
    std::string dateTime;      // YYMMDDHHMM
    std::string serial;        // 11 characters

    std::string date() const { return dateTime.substr(0, 6); }  // YYMMDD
    std::string time() const { return dateTime.substr(6, 4); }  // HHMM
    long long total() const;
    int day() const;
    std::string text() const;  // the 77 characters
};

// The line's fields, or nothing when the text is not a well-formed signature
// (trailing line ends are ignored).
std::optional<SignatureLine> parseSignatureLine(std::string_view text);

// What the hash of a signature covers.
std::string signedInput(std::string_view document, const SignatureLine& line);

// SHA-1 of the signed input as 40 upper-case hex digits.
std::string expectedHash(std::string_view document, const SignatureLine& line);

// True when `line` is the signature of exactly these document bytes.
bool signatureMatches(std::string_view document, const SignatureLine& line);

}  // namespace quon::component
