/*
 * Tests the printer fonts file, a sequence of fixed 104-byte records. Each record is a 40-byte
 * space-padded printer key, followed by the font index, the name padded to 50 bytes, the size, and
 * four flags plus a reserved word, all as 16-bit little-endian values. ReadPrinterFont returns the
 * font of the first record whose trimmed key equals the given name, or a default font.
 * SavePrinterFont rewrites that record in place, or appends one after the last whole record,
 * creating the file when needed.
 */
#include "driver/output/printer_fonts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::TempDir;

TEST(OutputPrinterFonts, RecordLayoutIsByteExact) {
    // In the initializer the fields are index, name, size, bold, italic, strikethrough and
    // underline; a true flag is stored as -1. The record size is 40 + 2 + 50 + 6 × 2 = 104 bytes.
    PrinterFont font{7, "Arial Greek", 12, true, false, true, false};
    std::string record = encodePrinterFontRecord("Kyocera", font);
    ASSERT_EQ(record.size(), 104u);
    std::string expected = "Kyocera" + std::string(33, ' ') +      // key, 40
                           std::string("\x07\x00", 2) +            // index
                           "Arial Greek" + std::string(39, ' ') +  // name, 50
                           std::string("\x0C\x00", 2) +            // size
                           std::string("\xFF\xFF", 2) +            // bold -1
                           std::string("\x00\x00", 2) +            // italic 0
                           std::string("\xFF\xFF", 2) +            // strikethrough -1
                           std::string("\x00\x00", 2) +            // reserved
                           std::string("\x00\x00", 2);             // underline 0
    EXPECT_EQ(record, expected);
    font.name.resize(50, ' ');  // read back as stored, padded
    EXPECT_EQ(decodePrinterFont(record), font);
}

TEST(OutputPrinterFonts, DefaultWhenMissingUnmatchedOrUnreadable) {
    TempDir dir;
    PrinterFont standard;
    EXPECT_EQ(standard, (PrinterFont{0, "Courier New Greek", 10, false, false, false, false}));
    // A missing file, a key that differs only in letter case, and a folder in place of the file
    // all give the default font.
    EXPECT_EQ(ReadPrinterFont(dir / "none.Dat", "HP"), standard);
    dir.write("f.Dat", encodePrinterFontRecord("HP", PrinterFont{1, "X", 9}));
    EXPECT_EQ(ReadPrinterFont(dir / "f.Dat", "hp"), standard);  // letter case counts
    EXPECT_EQ(ReadPrinterFont(dir / "f.Dat", "HP").size, 9);
    ::mkdir((dir / "folder.Dat").c_str(), 0755);
    EXPECT_EQ(ReadPrinterFont(dir / "folder.Dat", "HP"), standard);
}

TEST(OutputPrinterFonts, KeysAreTrimmedAndTheFirstMatchInFileOrderWins) {
    TempDir dir;
    // Keys that differ only by spaces around them; a partial record at the end is not a record.
    dir.write("f.Dat", encodePrinterFontRecord("  HP", PrinterFont{1, "First", 9}) +
                           encodePrinterFontRecord("HP   ", PrinterFont{2, "Second", 11}) + "HP  partial");
    // Both keys trim to the same name, and the first record in file order wins. The trailing 11
    // bytes are shorter than a record and are never read.
    PrinterFont font = ReadPrinterFont(dir / "f.Dat", "HP");
    EXPECT_EQ(font.index, 1);
    EXPECT_EQ(font.size, 9);
}

TEST(OutputPrinterFonts, SaveReplacesTheFirstMatchOrAppends) {
    TempDir dir;
    auto file = dir / "f.Dat";
    ASSERT_TRUE(SavePrinterFont(file, "HP", PrinterFont{0, "A", 8}).ok());  // created when missing
    ASSERT_TRUE(SavePrinterFont(file, "Kyocera", PrinterFont{0, "B", 9}).ok());
    // Saving the first name again replaces its record in place. The file stays at two records (208
    // bytes) in their original order.
    ASSERT_TRUE(SavePrinterFont(file, "HP", PrinterFont{3, "C", 14, false, true}).ok());
    std::string bytes = dir.read("f.Dat");
    ASSERT_EQ(bytes.size(), 208u);
    EXPECT_EQ(bytes.substr(0, 104), encodePrinterFontRecord("HP", PrinterFont{3, "C", 14, false, true}));
    EXPECT_EQ(bytes.substr(104), encodePrinterFontRecord("Kyocera", PrinterFont{0, "B", 9}));
}

TEST(OutputPrinterFonts, ReplacingKeepsTheStoredKeyBytes) {
    TempDir dir;
    dir.write("f.Dat", encodePrinterFontRecord("  HP", PrinterFont{1, "A", 8}));
    // The stored key keeps its two leading spaces; only the font part of the matching record is
    // rewritten.
    ASSERT_TRUE(SavePrinterFont(dir / "f.Dat", "HP", PrinterFont{1, "B", 9}).ok());
    EXPECT_EQ(dir.read("f.Dat"), encodePrinterFontRecord("  HP", PrinterFont{1, "B", 9}));
}

TEST(OutputPrinterFonts, APartialRecordAtTheEndIsOverwrittenByTheNewRecord) {
    TempDir dir;
    dir.write("f.Dat", encodePrinterFontRecord("HP", PrinterFont{}) + "garbage");
    // The seven trailing bytes do not form a record, so the new record is written right after the
    // last whole record, over them.
    ASSERT_TRUE(SavePrinterFont(dir / "f.Dat", "Kyocera", PrinterFont{0, "B", 9}).ok());
    EXPECT_EQ(dir.read("f.Dat"), encodePrinterFontRecord("HP", PrinterFont{}) +
                                     encodePrinterFontRecord("Kyocera", PrinterFont{0, "B", 9}));
}

TEST(OutputPrinterFonts, ADeviceNameLongerThanTheKeyIsFoundAgain) {
    TempDir dir;
    // The name is 50 bytes long, so only its first 40 fit in the key field. The lookup compares
    // against the name cut to 40 bytes, so a later read finds it and a second save replaces the
    // record rather than appending a new one.
    std::string longName = "Office_Laser_Printer_Second_Floor_West_Wing_Colour";
    ASSERT_TRUE(SavePrinterFont(dir / "f.Dat", longName, PrinterFont{0, "A", 13}).ok());
    EXPECT_EQ(dir.read("f.Dat").substr(0, 40), longName.substr(0, 40));
    EXPECT_EQ(ReadPrinterFont(dir / "f.Dat", longName).size, 13);
    ASSERT_TRUE(SavePrinterFont(dir / "f.Dat", longName, PrinterFont{0, "A", 15}).ok());
    EXPECT_EQ(dir.read("f.Dat").size(), 104u);
}

// A name with spaces around it, or whose first 40 bytes end in a space, is
// found again after a save and replaced by the next save, never appended anew.
TEST(OutputPrinterFonts, ANameWithSpacesAroundItsStoredPartIsFoundAgain) {
    // The 40-byte prefix of the first name ends in a space, and the other two names have spaces
    // around them. Each one must still match after being saved, cut to 40 bytes and trimmed.
    for (const std::string& name : {std::string("Office Laser 2nd Floor West Wing Room 1 Colour"), std::string(" HP "),
                                   std::string("Kyocera  ")}) {
        TempDir dir;
        ASSERT_TRUE(SavePrinterFont(dir / "f.Dat", name, PrinterFont{0, "A", 13}).ok());
        EXPECT_EQ(ReadPrinterFont(dir / "f.Dat", name).size, 13) << name;
        ASSERT_TRUE(SavePrinterFont(dir / "f.Dat", name, PrinterFont{0, "A", 15}).ok());
        EXPECT_EQ(dir.read("f.Dat").size(), 104u) << name;
        EXPECT_EQ(ReadPrinterFont(dir / "f.Dat", name).size, 15) << name;
    }
}

}  // namespace
}  // namespace quon
