// Header.Box byte for byte, and the header as the device reads ("h/") and
// programs it ("H/").

#include "tool/header_box_file.h"

#include <gtest/gtest.h>

#include "common/codec.h"
#include "support/temp_dir.h"
#include "support/undeletable_folder.h"
#include "tool/header_lines.h"

namespace quon::tool {
namespace {

using quon::testing::TempDir;
namespace fs = std::filesystem;

// Converts the UTF-8 literals to Windows-1253, one byte per Greek letter, so lengths and padding
// here are counted in the bytes the device uses.
std::string ansi(const std::string& utf8) { return utf8ToWin1253(utf8); }
std::string spaces(std::size_t n) { return std::string(n, ' '); }

// Exactly 32 characters (26 letters and 6 digits) fill a line's text, so a size code written after
// it is the 33rd byte.
const std::string k32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// Six lines: a Greek text, an empty text, a full 32-byte text and a line with no size code. The
// expected file content below follows this order.
Header sampleHeader() {
    return {HeaderLine{ansi("ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ"), "2"}, HeaderLine{"", "1"},       HeaderLine{k32, "3"},
            HeaderLine{ansi("ΑΦΜ 099999999"), "1"},  HeaderLine{"Tel-210", ""}, HeaderLine{"end", "4"}};
}

// The text is padded with spaces or cut to 32 bytes, and the size code is appended after it. For
// example, "ABC" with code "1" becomes ABC, 29 spaces and "1", 33 bytes in all. Leading spaces are
// kept, and an empty code leaves just the 32 bytes.
TEST(HeaderBoxFile, ALineIsTheTextIn32CharactersAndTheSizeCode) {
    const struct {
        HeaderLine line;
        std::string expected;
    } cases[] = {
        {{"ABC", "1"}, "ABC" + spaces(29) + "1"},
        {{"", "1"}, spaces(32) + "1"},
        {{k32, "2"}, k32 + "2"},
        {{k32 + "XYZ", "3"}, k32 + "3"},  // cut at 32
        {{ansi("Καφέ"), "4"}, ansi("Καφέ") + spaces(28) + "4"},  // one byte a Greek letter
        {{"ABC", ""}, "ABC" + spaces(29)},  // no size code: 32 characters
        {{"   lead", "0"}, "   lead" + spaces(25) + "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(headerBoxLine(c.line), c.expected) << c.line.text;
}

// Reading goes by position only: the first 32 bytes are the text, with no trimming, and the 33rd
// is the size code. A shorter line gives an empty code, and bytes after the 33rd are dropped.
TEST(HeaderBoxFile, ALineReadsAsItsFirst32CharactersAndThe33rd) {
    const struct {
        std::string line;
        HeaderLine expected;
    } cases[] = {
        {"", {"", ""}},
        {"ABC", {"ABC", ""}},
        {k32, {k32, ""}},
        {k32 + "2", {k32, "2"}},
        {k32 + "2XYZ", {k32, "2"}},  // 33 and more: the rest is not read
        {"ABC" + spaces(29) + "1", {"ABC" + spaces(29), "1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseHeaderBoxLine(c.line), c.expected) << c.line;
}

// Padding is counted in Windows-1253 bytes. "ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ" is 15 bytes, so it takes 17 spaces
// to reach 32. "ΑΦΜ 099999999" is 13 bytes, so it takes 19.
TEST(HeaderBoxFile, TheFileIsSixLinesWithCrLf) {
    const std::string expected = ansi("ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ") + spaces(17) + "2\r\n" + spaces(32) + "1\r\n" + k32 + "3\r\n" +
                                 ansi("ΑΦΜ 099999999") + spaces(19) + "1\r\n" + "Tel-210" + spaces(25) + "\r\n" + "end" +
                                 spaces(29) + "4\r\n";
    EXPECT_EQ(headerBoxContent(sampleHeader()), expected);

    TempDir dir;
    // The lines read back keep the padding the writer added, so they equal the written lines plus
    // trailing spaces, not the sample's short texts.
    ASSERT_TRUE(writeHeaderBox(dir.path(), sampleHeader()).ok());
    EXPECT_EQ(dir.read("Header.Box"), expected);
    const HeaderBoxRead read = readHeaderBox(dir.path());
    EXPECT_TRUE(read.complete);
    ASSERT_EQ(read.lines.size(), 6u);
    EXPECT_EQ(read.lines[0], (HeaderLine{ansi("ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ") + spaces(17), "2"}));
    EXPECT_EQ(read.lines[4], (HeaderLine{"Tel-210" + spaces(25), ""}));
}

// A missing or short file reads what is there with complete false, and a longer file stops at six
// lines. The name matches in any letter case, but "Header.Bak" is not read.
TEST(HeaderBoxFile, ReadingTakesTheLinesThereAre) {
    const struct {
        const char* name;
        std::string content;
        std::size_t lines;
        bool complete;
    } cases[] = {
        {"Header.Box", "", 0, false},
        {"Header.Box", "a1\r\nb2\r\nc3\r\n", 3, false},
        {"Header.Box", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", 6, true},
        {"Header.Box", "1\n2\n3\n4\n5\n6", 6, true},  // LF and no final line end
        {"header.box", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", 6, true},  // any letter case
        {"Header.box", "1\r\n2\r\n", 2, false},
        {"Header.Bak", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", 0, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write(c.name, c.content);
        const HeaderBoxRead read = readHeaderBox(dir.path());
        EXPECT_EQ(read.lines.size(), c.lines) << c.name << " " << c.content;
        EXPECT_EQ(read.complete, c.complete) << c.name << " " << c.content;
    }
    TempDir none;
    EXPECT_TRUE(readHeaderBox(none.path()).lines.empty());
}

// Saved by an editor as UTF-8 with a byte-order mark: the letters are the
// device's one byte each again, so that the size code stays the 33rd.
TEST(HeaderBoxFile, AFileSavedWithAByteOrderMarkReadsAsWindows1253) {
    TempDir dir;
    // The letters after the mark are two UTF-8 bytes each. Reading converts them to one byte each,
    // so the size code is the 33rd byte again.
    const std::string mark = "\xEF\xBB\xBF";
    dir.write("Header.Box", mark + "ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ" + spaces(17) + "2\r\n");
    const HeaderBoxRead read = readHeaderBox(dir.path());
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0], (HeaderLine{ansi("ΚΑΦΕΤΕΡΙΑ Η ΩΡΑ") + spaces(17), "2"}));
}

TEST(HeaderBoxFile, WritingReplacesTheFileInItsOwnSpelling) {
    TempDir dir;
    // The file already exists as "header.box", and writing must overwrite that spelling rather
    // than add a second file. The count of one directory entry also shows no temporary file
    // survives.
    dir.write("header.box", "old\r\n");
    ASSERT_TRUE(writeHeaderBox(dir.path(), sampleHeader()).ok());
    EXPECT_EQ(dir.read("header.box"), headerBoxContent(sampleHeader()));
    EXPECT_FALSE(fs::exists(dir / "Header.Box")) << "one Header.Box, whatever its letter case";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file left";
}

TEST(HeaderBoxFile, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    TempDir dir;
    dir.write("Header.Box", "old\r\n");
    quon::testing::UndeletableFolder locked(dir.path());
    // The test is skipped when the folder cannot be locked on this system. Otherwise the error
    // must name Header.Box and the old content must stay.
    if (!locked.ok()) GTEST_SKIP() << locked.why();
    const Status written = writeHeaderBox(dir.path(), sampleHeader());
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.error().find("Header.Box"), std::string::npos) << written.error();
    EXPECT_EQ(dir.read("Header.Box"), "old\r\n");
}

TEST(DeviceHeader, TheReplyFieldsAreTheLinesAndTheChangesLeft) {
    // "h/": fields 3-14 the six lines, size before text, 15 programmings, 16 changes left.
    const std::string reply = "h/0/OK/2/" + ansi("ΚΑΦΕ") + spaces(28) + "/1/" + spaces(32) + "/3/" + k32 +
                              "/1/b/0/c/4/d/7/199/";
    const auto parsed = parseHeaderReply(reply);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->header[0], (HeaderLine{ansi("ΚΑΦΕ") + spaces(28), "2"}));
    EXPECT_EQ(parsed->header[1], (HeaderLine{spaces(32), "1"}));
    EXPECT_EQ(parsed->header[2], (HeaderLine{k32, "3"}));
    EXPECT_EQ(parsed->header[5], (HeaderLine{"d", "4"}));
    EXPECT_EQ(parsed->changesLeft, "199");

    // Counting the slash-separated fields from zero, "h" is 0 and the pairs fill 3–14. The changes
    // left sit at 16, so a reply that stops at index 15 is refused.
    EXPECT_FALSE(parseHeaderReply("h/0/OK/1/a/1/b/1/c/1/d/1/e/1/f/7").has_value()) << "16 fields";
    EXPECT_TRUE(parseHeaderReply("h/0/OK/1/a/1/b/1/c/1/d/1/e/1/f/7/9").has_value()) << "17 fields";
    EXPECT_FALSE(parseHeaderReply("").has_value());
}

TEST(DeviceHeader, TheProgramCommandPadsEveryTextTo32) {
    const Header header = {HeaderLine{"ABC", "1"}, HeaderLine{"", "2"},  HeaderLine{k32 + "Z", "3"},
                           HeaderLine{"x", ""},    HeaderLine{"y", "0"}, HeaderLine{ansi("Ωμέγα"), "4"}};
    // Each line is its size code, a slash, then its text padded or cut to 32 bytes and a slash. An
    // empty code gives the "//" before x, and "Ωμέγα" is 5 bytes plus 27 spaces.
    const std::string fields = "1/ABC" + spaces(29) + "/2/" + spaces(32) + "/3/" + k32 + "//x" + spaces(31) + "/0/y" +
                               spaces(31) + "/4/" + ansi("Ωμέγα") + spaces(27) + "/";
    EXPECT_EQ(headerFields(header), fields);
    EXPECT_EQ(headerProgramCommand(header), "H/" + fields);
}

}  // namespace
}  // namespace quon::tool
