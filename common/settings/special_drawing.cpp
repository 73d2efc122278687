/*
 * Encodes and decodes the fixed 148-byte records of a window's special drawing, and reads or
 * writes a whole .fmp file as a list of them. The file is only the records laid end to end, so
 * encodeDrawingRecord and decodeDrawingRecord must visit the same fields at the same offsets.
 */
#include "common/settings/special_drawing.h"

#include "common/number_text.h"
#include "common/settings/record_fields.h"
#include "common/text_file.h"

namespace quon {
namespace {
constexpr std::size_t kFontNameAt = 24;
constexpr std::size_t kFontSizeAt = 74;
constexpr std::size_t kNameAt = 98;
// Visible is written as -1 for true, while decoding takes any nonzero value as true.
constexpr std::int32_t kTrue = -1;
}  // namespace

std::string encodeDrawingRecord(const SpecialDrawingRecord& r) {
    std::string bytes;
    // Six numbers take 24 bytes, and the font name takes 50 to reach 74. Size and visible take 8
    // to reach 82, and the four coordinates take 16 to reach 98. The name's 50 then ends the
    // record at 148, which is kSpecialDrawingRecordSize.
    bytes.reserve(kSpecialDrawingRecordSize);
    putInt32(bytes, r.top);
    putInt32(bytes, r.left);
    putInt32(bytes, r.width);
    putInt32(bytes, r.height);
    putInt32(bytes, static_cast<std::int32_t>(r.foreColor));
    putInt32(bytes, static_cast<std::int32_t>(r.backColor));
    putPadded(bytes, r.fontName, kSpecialDrawingTextWidth);
    putInt32(bytes, r.fontSize);
    putInt32(bytes, r.visible ? kTrue : 0);
    putInt32(bytes, r.x1);
    putInt32(bytes, r.x2);
    putInt32(bytes, r.y1);
    putInt32(bytes, r.y2);
    putPadded(bytes, r.name, kSpecialDrawingTextWidth);
    return bytes;
}

SpecialDrawingRecord decodeDrawingRecord(std::string_view bytes) {
    SpecialDrawingRecord r;
    r.top = getInt32(bytes, 0);
    r.left = getInt32(bytes, 4);
    r.width = getInt32(bytes, 8);
    r.height = getInt32(bytes, 12);
    r.foreColor = static_cast<std::uint32_t>(getInt32(bytes, 16));
    r.backColor = static_cast<std::uint32_t>(getInt32(bytes, 20));
    r.fontName = getPadded(bytes, kFontNameAt, kSpecialDrawingTextWidth);
    r.fontSize = getInt32(bytes, kFontSizeAt);
    r.visible = getInt32(bytes, 78) != 0;
    r.x1 = getInt32(bytes, 82);
    r.x2 = getInt32(bytes, 86);
    r.y1 = getInt32(bytes, 90);
    r.y2 = getInt32(bytes, 94);
    r.name = getPadded(bytes, kNameAt, kSpecialDrawingTextWidth);
    return r;
}

std::filesystem::path specialDrawingPath(const std::filesystem::path& appFolder, std::string_view windowName) {
    return appFolder / (lowerAscii(windowName) + ".fmp");
}

Result<std::vector<SpecialDrawingRecord>> readSpecialDrawing(const std::filesystem::path& file) {
    auto bytes = readFile(file);
    if (!bytes) return Result<std::vector<SpecialDrawingRecord>>::failure(bytes.error());
    std::vector<SpecialDrawingRecord> records;
    const std::string_view all = *bytes;
    // A record is taken only while a whole 148 bytes remain: a 300-byte file gives the records at
    // 0 and 148, and its last 4 bytes are dropped.
    for (std::size_t at = 0; at + kSpecialDrawingRecordSize <= all.size(); at += kSpecialDrawingRecordSize)
        records.push_back(decodeDrawingRecord(all.substr(at, kSpecialDrawingRecordSize)));
    return records;
}

Status writeSpecialDrawing(const std::filesystem::path& file, const std::vector<SpecialDrawingRecord>& records) {
    std::string bytes;
    bytes.reserve(records.size() * kSpecialDrawingRecordSize);
    for (const SpecialDrawingRecord& r : records) bytes += encodeDrawingRecord(r);
    // An empty list gives an empty byte string as the file's content.
    return replaceFile(file, bytes);
}

}  // namespace quon
