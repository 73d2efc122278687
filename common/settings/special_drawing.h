#pragma once
// The special drawing of a window: its own look and that of its controls,
// kept in the program folder as the window's name in lower case + ".fmp"
// (the status window's is frmprint.fmp). Fixed records of 148 bytes: record 1
// is the window, record k + 2 the window's control number k in the window's
// own control order, so a file fits only the window design it was saved for.
//
//   offset size field
//        0    4 top, twips (signed 32-bit little-endian, as every number here)
//        4    4 left, twips
//        8    4 width, twips
//       12    4 height, twips
//       16    4 foreground colour, Windows RGB value 0x00BBGGRR
//       20    4 background colour
//       24   50 font name, ANSI, padded with spaces
//       74    4 font size in whole points
//       78    4 visible: -1 true, 0 false (not used in record 1)
//       82   16 x1, x2, y1, y2, twips (line controls only)
//       98   50 control or window name, ANSI, padded with spaces

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace quon {

inline constexpr std::size_t kSpecialDrawingRecordSize = 148;
inline constexpr std::size_t kSpecialDrawingTextWidth = 50;

struct SpecialDrawingRecord {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t foreColor = 0;  // 0x00BBGGRR; a set high byte is no plain colour
    std::uint32_t backColor = 0;
    std::string fontName;  // ANSI bytes, without the padding
    std::int32_t fontSize = 0;
    bool visible = true;
    std::int32_t x1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y1 = 0;
    std::int32_t y2 = 0;
    std::string name;  // ANSI bytes, without the padding

    bool operator==(const SpecialDrawingRecord&) const = default;
};

// Exactly 148 bytes; texts longer than their field are cut.
std::string encodeDrawingRecord(const SpecialDrawingRecord& record);
// `bytes` holds at least one whole record; texts lose their trailing spaces,
// and any visible value but 0 is true.
SpecialDrawingRecord decodeDrawingRecord(std::string_view bytes);

// The program folder + the window name in lower case + ".fmp".
std::filesystem::path specialDrawingPath(const std::filesystem::path& appFolder, std::string_view windowName);

// The whole records of the file, the window's first; an incomplete last
// record is not one.
Result<std::vector<SpecialDrawingRecord>> readSpecialDrawing(const std::filesystem::path& file);
// Writes the records as the whole file.
Status writeSpecialDrawing(const std::filesystem::path& file, const std::vector<SpecialDrawingRecord>& records);

}  // namespace quon
