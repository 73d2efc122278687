#pragma once
// Header.Box: the device's six header lines as the header window keeps them
// in the current folder, one line each with CR LF:
//
//   characters 1-32   the line's text, left-aligned, padded with spaces, cut at 32
//   character  33     the line's size code (1 normal, 2 double height,
//                     3 double width, 4 both; not checked, may be missing)
//
// Texts are Windows-1253 bytes, one byte a character.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace quon::tool {

inline constexpr int kHeaderLineCount = 6;
inline constexpr std::size_t kHeaderTextWidth = 32;
inline constexpr const char* kHeaderBoxName = "Header.Box";

struct HeaderLine {
    std::string text;  // at most 32 characters
    std::string size;  // the size code: one character, or empty

    bool operator==(const HeaderLine&) const = default;
};
using Header = std::array<HeaderLine, kHeaderLineCount>;

// The text padded with spaces and cut to 32 characters.
std::string paddedHeaderText(std::string_view text);
// One line of the file, without its line end: the padded text and the size code.
std::string headerBoxLine(const HeaderLine& line);
// A line of the file: the text is its first 32 characters, the size code the
// 33rd (empty when the line is shorter); anything after is not read.
HeaderLine parseHeaderBoxLine(std::string_view line);
// The whole file.
std::string headerBoxContent(const Header& header);

// Header.Box in the folder: the one there under any letter case ("Header.box"
// written by another version), else the name in its own spelling.
std::filesystem::path headerBoxPath(const std::filesystem::path& folder);

// What a reading found: the lines up to the first that is missing, and
// whether all six were there. A missing or unreadable file has no lines.
struct HeaderBoxRead {
    std::vector<HeaderLine> lines;
    bool complete = false;
};
HeaderBoxRead readHeaderBox(const std::filesystem::path& folder);

// Replaces the file whole (a failure leaves the old one).
Status writeHeaderBox(const std::filesystem::path& folder, const Header& header);

}  // namespace quon::tool
