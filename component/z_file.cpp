/*
 * Builds, parses and checks the "_c.txt" file of a Z. A Z record comes either from the device's
 * semicolon list through parseDeviceZRecord or from a file's space-split first line inside
 * zFileValid, and both pass the same field checks in wellFormed. formatZFile is the one writer.
 * zFileValid accepts a file only when rewriting it with formatZFile gives back the same bytes and
 * the recomputed SHA-1 matches the stored hash.
 */
#include "component/z_file.h"

#include <cctype>

#include "common/sha1.h"
#include "common/text_file.h"
#include "component/signature_files.h"

namespace quon::component {
namespace {

// Keeps empty parts: "a;;b" gives three parts and an empty text gives one empty part, so a doubled
// or trailing separator changes the part count that the callers check.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

bool digits(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (unsigned char c : text)
        if (!std::isdigit(c)) return false;
    return true;
}

bool upperHex(std::string_view text) {
    if (text.size() != 40) return false;
    for (unsigned char c : text)
        if (!std::isdigit(c) && !(c >= 'A' && c <= 'F')) return false;
    return true;
}

// The serial may not hold a space, since the Z line is split on single spaces and a space in the
// serial would give it more than seven fields.
bool wellFormed(const ZRecord& z) {
    return upperHex(z.hash) && digits(z.zNumber, 4) && digits(z.count, 4) && digits(z.firstTotal, 8) &&
           digits(z.lastTotal, 8) && digits(z.dateTime, 10) && !z.serial.empty() &&
           z.serial.find(' ') == std::string::npos;
}

std::string zHash(const ZRecord& z, const std::vector<std::string>& lines) {
    std::string input;
    for (const auto& line : lines) input += line + std::string(kCrLf);
    input += z.serial + z.zNumber + z.dateTime.substr(0, 6) + z.dateTime.substr(6, 4);
    return sha1Hex(input);
}

}  // namespace

std::optional<ZRecord> parseDeviceZRecord(std::string_view field, const std::string& serial) {
    auto parts = split(field, ';');
    if (parts.size() != 6) return std::nullopt;
    // The device lists Z number, date-time, count, first total, last total, then hash; the record
    // is filled in its own field order, hash first.
    ZRecord z{std::string(parts[5]),
              std::string(parts[0]),
              std::string(parts[2]),
              std::string(parts[3]),
              std::string(parts[4]),
              std::string(parts[1]),
              serial};
    if (!wellFormed(z)) return std::nullopt;
    return z;
}

std::string formatZFile(const ZRecord& z, const std::vector<std::string>& signatureLines) {
    std::string text = z.hash + " " + z.zNumber + " " + z.count + " " + z.firstTotal + " " + z.lastTotal + " " +
                       z.dateTime + " " + z.serial + std::string(kCrLf);
    for (const auto& line : signatureLines) text += line + std::string(kCrLf);
    return text;
}

bool zFileValid(std::string_view fileText) {
    if (fileText.size() < 2 || fileText.substr(fileText.size() - 2) != kCrLf) return false;
    auto lines = splitLines(fileText);
    if (lines.empty()) return false;
    auto parts = split(lines[0], ' ');
    if (parts.size() != 7) return false;
    ZRecord z{std::string(parts[0]), std::string(parts[1]), std::string(parts[2]), std::string(parts[3]),
              std::string(parts[4]), std::string(parts[5]), std::string(parts[6])};
    if (!wellFormed(z)) return false;
    std::vector<std::string> signatures(lines.begin() + 1, lines.end());
    // The count field, already checked as four digits, must equal the number of signature lines:
    // "0003" needs exactly three lines after the Z line.
    if (signatures.size() != std::stoul(z.count)) return false;
    // The file must be exactly what formatZFile makes of its own content.
    return formatZFile(z, signatures) == fileText && zHash(z, signatures) == z.hash;
}

std::string zFileNameOf(const ZRecord& z) {
    return zFileName(z.serial, z.dateTime.substr(0, 6), z.dateTime.substr(6, 4), std::stoll(z.zNumber));
}

}  // namespace quon::component
