// The special drawing's 148-byte records, byte for byte, and the file of them.

#include "common/settings/special_drawing.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quon::testing {
namespace {

// Gives the four bytes of v, lowest first, which is the order every 32-bit field of a record
// takes.
std::string le32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}
// Gives the 50 bytes of a text field: the text, then spaces; only for texts of at most 50 bytes.
std::string padded(const std::string& text) { return text + std::string(50 - text.size(), ' '); }

SpecialDrawingRecord sample() {
    SpecialDrawingRecord r;
    r.top = 120;
    r.left = -3855;
    r.width = 6780;
    r.height = 825;
    r.foreColor = 0x0000008B;  // dark red
    r.backColor = 0x00F0F0F0;
    r.fontName = "MS Sans Serif";
    r.fontSize = 14;
    r.visible = false;
    r.x1 = 1;
    r.x2 = 2;
    r.y1 = 3;
    r.y2 = -4;
    r.name = "\xC5\xF4\xE9\xEA\xDD\xF4\xE1";  // a Greek name in Windows-1253
    return r;
}

TEST(SpecialDrawing, RecordFieldsAtTheirOffsets) {
    // The offsets follow from the sum. Six 4-byte fields end at 24, the font name fills 24 to 74,
    // six more fields end at 98, and the name fills 98 to 148, which puts visible at 78.
    const std::string expected = le32(120) + le32(static_cast<std::uint32_t>(-3855)) + le32(6780) + le32(825) +
                                 le32(0x8B) + le32(0xF0F0F0) + padded("MS Sans Serif") + le32(14) + le32(0) + le32(1) +
                                 le32(2) + le32(3) + le32(static_cast<std::uint32_t>(-4)) +
                                 padded("\xC5\xF4\xE9\xEA\xDD\xF4\xE1");
    ASSERT_EQ(expected.size(), 148u);
    EXPECT_EQ(encodeDrawingRecord(sample()), expected);
    EXPECT_EQ(decodeDrawingRecord(expected), sample());

    SpecialDrawingRecord shown = sample();
    shown.visible = true;
    // A true visible flag is stored as all four bytes 0xFF.
    EXPECT_EQ(encodeDrawingRecord(shown).substr(78, 4), "\xFF\xFF\xFF\xFF") << "true is -1";
}

TEST(SpecialDrawing, TextsAndTruthAsOtherWritersLeaveThem) {
    SpecialDrawingRecord r;
    r.fontName = std::string(60, 'F');
    r.name = "Label1";
    const std::string bytes = encodeDrawingRecord(r);
    ASSERT_EQ(bytes.size(), 148u);
    EXPECT_EQ(bytes.substr(24, 50), std::string(50, 'F')) << "a longer name is cut to its field";
    EXPECT_EQ(decodeDrawingRecord(bytes).name, "Label1") << "the padding is not part of the name";

    std::string other = bytes;
    // A visible field holding FF FF 00 00 also decodes as true.
    other.replace(78, 4, std::string("\xFF\xFF\x00\x00", 4));  // a 16-bit -1
    EXPECT_TRUE(decodeDrawingRecord(other).visible);
    other.replace(24, 50, padded("  Arial"));
    EXPECT_EQ(decodeDrawingRecord(other).fontName, "  Arial") << "only the trailing spaces are padding";
}

TEST(SpecialDrawing, FileOfWholeRecordsNamedAfterTheWindow) {
    TempDir app;
    // The window name is lowercased and given the .fmp extension.
    EXPECT_EQ(specialDrawingPath(app.path(), "FrmPrint"), app / "frmprint.fmp");

    SpecialDrawingRecord window;
    window.name = "FrmPrint";
    const std::vector<SpecialDrawingRecord> records{window, sample()};
    ASSERT_TRUE(writeSpecialDrawing(app / "frmprint.fmp", records).ok());
    // The file is the records' encodings back to back, with no header or count.
    EXPECT_EQ(app.read("frmprint.fmp"), encodeDrawingRecord(window) + encodeDrawingRecord(sample()));

    auto read = readSpecialDrawing(app / "frmprint.fmp");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, records);

    // A file cut short in its last record holds the records before it.
    app.write("cut.fmp", encodeDrawingRecord(window) + encodeDrawingRecord(sample()).substr(0, 100));
    // Only 100 of the last record's 148 bytes are present, and those bytes are dropped rather than
    // decoded.
    auto cut = readSpecialDrawing(app / "cut.fmp");
    ASSERT_TRUE(cut.ok());
    EXPECT_EQ(*cut, std::vector<SpecialDrawingRecord>{window});

    // Unlike a short file, a missing one is an error.
    EXPECT_FALSE(readSpecialDrawing(app / "missing.fmp").ok());
}

}  // namespace
}  // namespace quon::testing
