#pragma once
// printerNFonts.Dat in the program folder: the font each printer prints
// graphic documents with, one fixed record of 104 bytes per printer:
//
//   offset width  field
//      0    40    key: the printer's device name, ANSI, space-padded
//     40     2    index, 16-bit little-endian (kept as read, 0 in a new record)
//     42    50    font name, ANSI, space-padded
//     92     2    size in points
//     94     2    bold           (-1 true, 0 false)
//     96     2    italic
//     98     2    strikethrough
//    100     2    reserved, written as 0
//    102     2    underline
//
// Keys and names are Windows-1253 bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace quon {

inline constexpr const char* kPrinterFontsFileName = "printerNFonts.Dat";
inline constexpr std::size_t kPrinterFontRecordSize = 104;
inline constexpr std::size_t kPrinterFontKeyWidth = 40;
inline constexpr std::size_t kPrinterFontNameWidth = 50;

struct PrinterFont {
    std::int16_t index = 0;
    std::string name = "Courier New Greek";  // as stored: may carry trailing spaces
    std::int16_t size = 10;
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;

    bool operator==(const PrinterFont&) const = default;
};

// printerNFonts.Dat in the program folder.
std::filesystem::path printerFontsPath(const std::filesystem::path& appFolder);

// The font of the first record, in file order, whose key trimmed of spaces
// equals `key` exactly (letter case counts); the default font when there is
// none or the file cannot be read.
PrinterFont ReadPrinterFont(const std::filesystem::path& file, std::string_view key);

// Replaces the font part of the first matching record, or adds a record at
// the end. The file is replaced whole, never left half-written; a file that
// exists but cannot be read is left alone and the error returned.
Status SavePrinterFont(const std::filesystem::path& file, std::string_view key, const PrinterFont& font);

// One record's bytes, and the font part of a record.
std::string encodePrinterFontRecord(std::string_view key, const PrinterFont& font);
PrinterFont decodePrinterFont(std::string_view record);

}  // namespace quon
