/*
 * Turns the device's 77-character signature into its fields and back, and checks it against
 * document bytes. parseSignatureLine accepts only the fixed layout, and text rebuilds the same
 * line from the fields. expectedHash recomputes the SHA-1 over the document followed by the line's
 * fields, so that signatureMatches can compare it with the line's own hash.
 */
#include "component/signature_line.h"

#include <cctype>

#include "common/sha1.h"

namespace quon::component {
namespace {

bool allOf(std::string_view text, int (*test)(int)) {
    for (unsigned char c : text)
        if (!test(c)) return false;
    return true;
}

int isUpperHex(int c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); }

}  // namespace

long long SignatureLine::total() const { return std::stoll(totalCounter); }
int SignatureLine::day() const { return std::stoi(dayCounter); }

std::string SignatureLine::text() const {
    return hash + " " + dayCounter + " " + totalCounter + " " + dateTime + " " + serial;
}

std::optional<SignatureLine> parseSignatureLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    if (text.size() != kSignatureLength) return std::nullopt;
    // Zero-based separators: hash 0-39, day 41-44, total 46-53, date and time 55-64, serial 66-76.
    if (text[40] != ' ' || text[45] != ' ' || text[54] != ' ' || text[65] != ' ') return std::nullopt;
    SignatureLine line{std::string(text.substr(0, 40)), std::string(text.substr(41, 4)),
                       std::string(text.substr(46, 8)), std::string(text.substr(55, 10)),
                       std::string(text.substr(66, 11))};
    if (!allOf(line.hash, isUpperHex) || !allOf(line.dayCounter, ::isdigit) || !allOf(line.totalCounter, ::isdigit) ||
        !allOf(line.dateTime, ::isdigit))
        return std::nullopt;
    for (unsigned char c : line.serial)
        if (c <= ' ') return std::nullopt;
    return line;
}

std::string signedInput(std::string_view document, const SignatureLine& line) {
    std::string input(document);
    input += line.serial;
    input += line.totalCounter;
    input += line.dayCounter;
    input += line.date();
    input += line.time();
    return input;
}

std::string expectedHash(std::string_view document, const SignatureLine& line) {
    // Streamed: the document may be megabytes.
    Sha1 sha;
    // The fields are fed in the same order that signedInput appends them, so a change to one must
    // be made to the other.
    sha.update(document).update(line.serial).update(line.totalCounter).update(line.dayCounter);
    sha.update(line.date()).update(line.time());
    return sha.finishHex();
}

bool signatureMatches(std::string_view document, const SignatureLine& line) {
    return expectedHash(document, line) == line.hash;
}

}  // namespace quon::component
