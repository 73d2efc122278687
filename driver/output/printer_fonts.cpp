/*
 * Reads and writes printerNFonts.Dat, which holds one fixed 104-byte font record per printer.
 * encodePrinterFontRecord and decodePrinterFont convert between a PrinterFont and one record,
 * using little-endian 16-bit fields at the offsets below. ReadPrinterFont and SavePrinterFont scan
 * only the file's whole records for the first one whose trimmed key equals the device name cut to
 * 40 bytes. Saving reads the whole file, changes or adds one record, and writes the file back
 * whole.
 */
#include "driver/output/printer_fonts.h"

#include <system_error>

#include "common/number_text.h"
#include "common/text_file.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// These byte offsets inside a record follow the table in printer_fonts.h; each number or flag
// field takes two bytes.
constexpr std::size_t kIndexAt = 40;
constexpr std::size_t kNameAt = 42;
constexpr std::size_t kSizeAt = 92;
constexpr std::size_t kBoldAt = 94;
constexpr std::size_t kItalicAt = 96;
constexpr std::size_t kStrikeAt = 98;
constexpr std::size_t kReservedAt = 100;
constexpr std::size_t kUnderlineAt = 102;

std::string padded(std::string_view text, std::size_t width) {
    // Longer text is cut and shorter text is padded with spaces. For example, "HP" in a width of
    // 40 gives "HP" followed by 38 spaces.
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
}

void putInt16(std::string& record, std::size_t at, std::int16_t value) {
    // The low byte is stored first, so -1 becomes the bytes 0xFF 0xFF and 10 becomes 0x0A 0x00.
    auto bits = static_cast<std::uint16_t>(value);
    record[at] = static_cast<char>(bits & 0xFF);
    record[at + 1] = static_cast<char>(bits >> 8);
}

std::int16_t getInt16(std::string_view record, std::size_t at) {
    auto low = static_cast<unsigned char>(record[at]);
    auto high = static_cast<unsigned char>(record[at + 1]);
    // The field is put back together low byte first and read as signed, so 0xFF 0xFF reads back as
    // -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

// True is stored as -1 and false as 0; decodePrinterFont treats any nonzero field as true.
std::int16_t truthValue(bool value) { return value ? -1 : 0; }

// A stored key holds at most 40 bytes; a longer device name is looked up by
// the part that was stored, so that a saved font is found again.
std::string storedKey(std::string_view key) { return std::string(key.substr(0, kPrinterFontKeyWidth)); }

// Both sides without the spaces around them: a record's key is padded, and a
// name cut at 40 bytes may end in a space.
bool keyMatches(std::string_view record, std::string_view key) {
    return trimView(record.substr(0, kPrinterFontKeyWidth)) == trimView(storedKey(key));
}

}  // namespace

fs::path printerFontsPath(const fs::path& appFolder) { return appFolder / kPrinterFontsFileName; }

std::string encodePrinterFontRecord(std::string_view key, const PrinterFont& font) {
    // The record starts zero-filled, so any byte not set below, such as one past the name, stays
    // 0.
    std::string record(kPrinterFontRecordSize, '\0');
    record.replace(0, kPrinterFontKeyWidth, padded(key, kPrinterFontKeyWidth));
    putInt16(record, kIndexAt, font.index);
    record.replace(kNameAt, kPrinterFontNameWidth, padded(font.name, kPrinterFontNameWidth));
    putInt16(record, kSizeAt, font.size);
    putInt16(record, kBoldAt, truthValue(font.bold));
    putInt16(record, kItalicAt, truthValue(font.italic));
    putInt16(record, kStrikeAt, truthValue(font.strikethrough));
    putInt16(record, kReservedAt, 0);
    putInt16(record, kUnderlineAt, truthValue(font.underline));
    return record;
}

PrinterFont decodePrinterFont(std::string_view record) {
    PrinterFont font;
    font.index = getInt16(record, kIndexAt);
    // The name is taken with its padding; printerQFont trims it before looking up the family.
    font.name = std::string(record.substr(kNameAt, kPrinterFontNameWidth));
    font.size = getInt16(record, kSizeAt);
    font.bold = getInt16(record, kBoldAt) != 0;
    font.italic = getInt16(record, kItalicAt) != 0;
    font.strikethrough = getInt16(record, kStrikeAt) != 0;
    font.underline = getInt16(record, kUnderlineAt) != 0;
    return font;
}

PrinterFont ReadPrinterFont(const fs::path& file, std::string_view key) {
    std::string bytes = ReadWholeFile(file);
    // A tail shorter than one record is ignored, so a file under 104 bytes has no records and
    // gives the default font.
    std::size_t records = bytes.size() / kPrinterFontRecordSize;
    std::string_view all(bytes);
    for (std::size_t i = 0; i < records; ++i) {
        std::string_view record = all.substr(i * kPrinterFontRecordSize, kPrinterFontRecordSize);
        if (keyMatches(record, key)) return decodePrinterFont(record);
    }
    return PrinterFont{};
}

Status SavePrinterFont(const fs::path& file, std::string_view key, const PrinterFont& font) {
    std::string bytes;
    std::error_code ec;
    // A missing file starts empty, so the first save writes one record. An existing file that
    // cannot be read stops the save before anything is written.
    if (fs::exists(file, ec)) {
        auto content = readFile(file);
        if (!content) return Status::failure(content.error());
        bytes = std::move(content).value();
    }
    std::size_t records = bytes.size() / kPrinterFontRecordSize;
    std::size_t target = records;  // a new record goes after the last whole one
    for (std::size_t i = 0; i < records; ++i) {
        if (keyMatches(std::string_view(bytes).substr(i * kPrinterFontRecordSize, kPrinterFontRecordSize), key)) {
            target = i;
            break;
        }
    }
    std::size_t at = target * kPrinterFontRecordSize;
    std::string record = encodePrinterFontRecord(storedKey(key), font);
    // An existing record keeps its own key bytes, so only the font part changes and the stored
    // spelling stays as it was.
    if (target < records) record.replace(0, kPrinterFontKeyWidth, bytes.substr(at, kPrinterFontKeyWidth));
    // This grows the buffer only when adding a record. Because target then equals the number of
    // whole records, a partial tail is overwritten by the new record.
    if (bytes.size() < at + kPrinterFontRecordSize) bytes.resize(at + kPrinterFontRecordSize);
    bytes.replace(at, kPrinterFontRecordSize, record);
    return replaceFile(file, bytes);
}

}  // namespace quon
