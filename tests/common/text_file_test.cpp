/*
 * Checks the byte-exact file helpers. They split lines on CRLF, LF or CR, and write, append and
 * read whole files. PieceReader reads a file in fixed-size pieces. Replacing a file must leave
 * either the old or the new content, with no temporary file left behind.
 */
#include "common/text_file.h"

#include <gtest/gtest.h>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::TempDir;

TEST(TextFile, SplitLines) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A final line ending adds no empty line, an empty input gives no lines, and a NUL or high
    // byte inside a line is kept.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {std::string("\xC1\xE1\x00z\r\n", 6), {std::string("\xC1\xE1\x00z", 4)}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitLines(c.bytes), c.lines);
    // joinCrLf ends every line with CRLF, the last one included.
    EXPECT_EQ(joinCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(TextFile, EveryByteSurvivesAWriteAndARead) {
    TempDir dir;
    std::string all;
    // All 256 byte values are written, so any change to line endings or character codes would
    // show.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    ASSERT_TRUE(writeFile(dir / "f", all).ok());
    EXPECT_EQ(ReadWholeFile(dir / "f"), all);
    ASSERT_TRUE(appendFile(dir / "f", "\r\n").ok());
    EXPECT_EQ(readFile(dir / "f").value(), all + "\r\n");
}

TEST(TextFile, MissingFileIsAnErrorOrEmpty) {
    TempDir dir;
    // readFile fails with a message naming the file, ReadWholeFile gives an empty string, and
    // readLines fails.
    auto r = readFile(dir / "none");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("none"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(dir / "none"), "");
    EXPECT_FALSE(readLines(dir / "none").ok());
}

TEST(TextFile, PiecesCoverTheFileExactly) {
    TempDir dir;
    std::string big(kPieceSize * 2 + 17, 'x');
    // A marker on the first byte of the second piece shows that the pieces join in order, with
    // nothing lost or repeated at the boundary.
    big[kPieceSize] = 'y';
    dir.write("big", big);
    PieceReader reader(dir / "big");
    std::string piece;
    std::vector<std::size_t> sizes;
    std::string joined;
    while (reader.next(piece)) {
        sizes.push_back(piece.size());
        joined += piece;
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{kPieceSize, kPieceSize, 17}));
    EXPECT_EQ(joined, big);
    EXPECT_EQ(joined[kPieceSize], 'y');

    PieceReader missing(dir / "none");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.next(piece));
    EXPECT_FALSE(missing.error().empty());
}

TEST(TextFile, TenMegabyteLineAndAVanishingFile) {
    TempDir dir;
    std::string line(10 * 1024 * 1024, 'a');
    dir.write("long", line + "\r\nend");
    auto lines = readLines(dir / "long");
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].size(), line.size());

    // A file removed after it was opened is still read whole; one removed
    // before is an error, never a crash.
    dir.write("gone", "abc");
    // The reader opens the file here, before the removal, and still reads it through to the end
    // afterwards.
    PieceReader reader(dir / "gone", 2);
    fs::remove(dir / "gone");
    std::string piece, all;
    while (reader.next(piece)) all += piece;
    EXPECT_EQ(all, "abc");
    EXPECT_FALSE(readFile(dir / "gone").ok());
}

// Flushed to disk or not, a replaced file is the old one or the new one.
TEST(TextFile, ReplaceKeepsTheOldFileWhenItCannotWrite) {
    using Replace = Status (*)(const fs::path&, std::string_view);
    // Each replacer runs the same steps, and SCOPED_TRACE names the one in use on any failure.
    const std::pair<const char*, Replace> replacers[] = {
        {"replaceFile", [](const fs::path& p, std::string_view b) { return replaceFile(p, b); }},
        {"replaceFileUnflushed", [](const fs::path& p, std::string_view b) { return replaceFileUnflushed(p, b); }},
    };
    for (const auto& [name, replace] : replacers) {
        SCOPED_TRACE(name);
        TempDir dir;
        ASSERT_TRUE(replace(dir / "s.ini", "old\r\n").ok());
        ASSERT_TRUE(replace(dir / "s.ini", "new\r\n").ok());
        EXPECT_EQ(dir.read("s.ini"), "new\r\n");

        // A disk that fills up half way through the new content.
        EXPECT_EQ(quon::testing::runWithFileSizeLimit(
                      64, [&, r = replace] { return r(dir / "s.ini", std::string(1000, 'z')).ok(); }),
                  0);
        // The 64-byte limit stops the 1000-byte write part way, yet the file still holds its
        // previous content.
        EXPECT_EQ(dir.read("s.ini"), "new\r\n");
        std::size_t count = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++count;
        EXPECT_EQ(count, 1u) << "no temporary file is left behind";
        EXPECT_FALSE(replace(dir / "no/such/folder/x", "a").ok());
    }
}

TEST(TextFile, ReplaceIntoAMissingFolderFails) {
    TempDir dir;
    // The missing folders are not created, and the failure carries a message.
    auto status = replaceFile(dir / "no/such/folder/x", "a");
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.error().empty());
}

}  // namespace
}  // namespace quon
