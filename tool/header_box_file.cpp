/*
 * Turns header lines into Header.Box text and back. Each HeaderLine is written as a 32-character
 * text column followed by its size code, and the lines are joined with CR LF; reading cuts each
 * file line back into those two parts. The path lookup accepts any letter case, reading stops
 * after six lines and reports whether it found six, and writing replaces the file whole.
 */
#include "tool/header_box_file.h"

#include "common/paths.h"
#include "common/settings/settings_lines.h"
#include "common/text_file.h"

namespace quon::tool {

std::string paddedHeaderText(std::string_view text) {
    // Cutting comes first, then padding. For example, "abc" becomes "abc" plus 29 spaces, and a
    // 40-character text keeps only its first 32.
    std::string padded(text.substr(0, kHeaderTextWidth));
    padded.resize(kHeaderTextWidth, ' ');
    return padded;
}

std::string headerBoxLine(const HeaderLine& line) { return paddedHeaderText(line.text) + line.size; }

HeaderLine parseHeaderBoxLine(std::string_view line) {
    HeaderLine parsed;
    parsed.text = std::string(line.substr(0, kHeaderTextWidth));
    // A line of 32 characters or fewer leaves the size code empty.
    if (line.size() > kHeaderTextWidth) parsed.size = std::string(1, line[kHeaderTextWidth]);
    return parsed;
}

std::string headerBoxContent(const Header& header) {
    std::vector<std::string> lines;
    for (const HeaderLine& line : header) lines.push_back(headerBoxLine(line));
    return joinCrLf(lines);
}

std::filesystem::path headerBoxPath(const std::filesystem::path& folder) {
    if (auto found = findAnyCase(folder, kHeaderBoxName)) return *found;
    return folder / kHeaderBoxName;
}

HeaderBoxRead readHeaderBox(const std::filesystem::path& folder) {
    HeaderBoxRead read;
    auto lines = readSettingsLines(headerBoxPath(folder));
    if (!lines) return read;
    // Lines past the sixth are ignored. A shorter file leaves complete false, and the lines it did
    // have are kept.
    for (std::size_t i = 0; i < lines->size() && read.lines.size() < kHeaderLineCount; ++i)
        read.lines.push_back(parseHeaderBoxLine((*lines)[i]));
    read.complete = read.lines.size() == kHeaderLineCount;
    return read;
}

Status writeHeaderBox(const std::filesystem::path& folder, const Header& header) {
    return replaceFile(headerBoxPath(folder), headerBoxContent(header));
}

}  // namespace quon::tool
