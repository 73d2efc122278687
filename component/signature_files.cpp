/*
 * Builds and reads the names of the legal signature files and writes their contents into a private
 * folder. A document's names come from its signature line and Z number through documentFileStem,
 * and writeDocumentFiles puts all three of its files under that stem. parseSignatureFileName takes
 * a name back apart into its fields, and documentFilePaths gives a file's sibling paths. Both name
 * shapes carry fourteen digits after the serial, which is why one fixed length fits them.
 */
#include "component/signature_files.h"

#include <cctype>

#include "common/paths.h"
#include "common/private_files.h"
#include "common/text_file.h"

namespace fs = std::filesystem;

namespace quon::component {
namespace {

constexpr std::size_t kSerialLength = 11;
// Serial plus fourteen digits makes 25 characters, so every name parsed below is 31 characters
// long with its suffix.
constexpr std::size_t kStemLength = kSerialLength + 6 + 4 + 4;

bool digitsOnly(std::string_view text) {
    for (unsigned char c : text)
        if (!std::isdigit(c)) return false;
    return !text.empty();
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The signature files are the shop's receipts: its group's, nobody else's.
Status ensureFolder(const fs::path& folder) { return makePrivateFolder(folder); }

}  // namespace

std::string fourDigits(long long value) {
    // Negative values print as 0000; 7 gives 0007 and 680 gives 0680.
    std::string digits = std::to_string(value < 0 ? 0 : value);
    return digits.size() >= 4 ? digits : std::string(4 - digits.size(), '0') + digits;
}

std::string documentFileStem(const SignatureLine& signature, long long zNumber) {
    return signature.serial + signature.date() + fourDigits(zNumber) + signature.dayCounter;
}

std::string zFileName(const std::string& serial, const std::string& dateYYMMDD, const std::string& timeHHMM,
                      long long zNumber) {
    return serial + dateYYMMDD + timeHHMM + fourDigits(zNumber) + "_c.txt";
}

Status writeDocumentFiles(const fs::path& folder, const SignedDocument& d) {
    if (auto made = ensureFolder(folder); !made) return made;
    std::string stem = documentFileStem(d.signature, d.zNumber);
    ERecordLine e{d.signature.serial, d.signature.dateTime, d.signature.totalCounter, d.signature.dayCounter, d.record};
    // The _b file goes last: callers take an existing _b as proof that the set is whole, and skip
    // writing it again.
    if (auto a = replacePrivateFile(folder / (stem + "_a.txt"), d.document); !a) return a;
    if (auto written = replacePrivateFile(folder / (stem + "_e.txt"), formatERecordLine(e)); !written) return written;
    return replacePrivateFile(folder / (stem + "_b.txt"), d.signature.text() + std::string(kCrLf));
}

Status writeZFile(const fs::path& folder, const std::string& name, std::string_view content) {
    if (auto made = ensureFolder(folder); !made) return made;
    return replacePrivateFile(folder / name, content);
}

std::optional<DocumentFilePaths> documentFilePaths(const fs::path& anyOfThem) {
    std::string name = anyOfThem.filename().string();
    // A _c name also yields the three document paths built from its stem.
    for (std::string_view suffix : {"_a.txt", "_b.txt", "_e.txt", "_c.txt"}) {
        if (!endsWith(name, suffix)) continue;
        std::string stem = name.substr(0, name.size() - suffix.size());
        fs::path folder = anyOfThem.parent_path();
        return DocumentFilePaths{folder / (stem + "_a.txt"), folder / (stem + "_b.txt"), folder / (stem + "_e.txt")};
    }
    return std::nullopt;
}

std::optional<SignatureFileName> parseSignatureFileName(std::string_view name) {
    if (name.size() != kStemLength + 6) return std::nullopt;
    std::string_view suffix = name.substr(kStemLength);
    if (suffix != "_a.txt" && suffix != "_b.txt" && suffix != "_c.txt" && suffix != "_e.txt") return std::nullopt;
    std::string_view digits = name.substr(kSerialLength, kStemLength - kSerialLength);
    if (!digitsOnly(digits)) return std::nullopt;
    SignatureFileName parts;
    // suffix[1] is the letter after the underscore.
    parts.kind = suffix[1];
    parts.serial = std::string(name.substr(0, kSerialLength));
    parts.date = std::string(digits.substr(0, 6));
    // For the digits 24031500120045, a _c name reads date 240315, time 0012 and Z 45, while any
    // other kind reads Z 12 and day counter 45. stoll cannot throw here, because digitsOnly
    // already checked these digits.
    if (parts.kind == 'c') {
        parts.time = std::string(digits.substr(6, 4));
        parts.zNumber = std::stoll(std::string(digits.substr(10, 4)));
    } else {
        parts.zNumber = std::stoll(std::string(digits.substr(6, 4)));
        parts.dayCounter = std::stoll(std::string(digits.substr(10, 4)));
    }
    return parts;
}

}  // namespace quon::component
