/*
 * Checks the signature-folder line of quondll.ini. Reading takes the first usable line with its
 * outer spaces trimmed and passes over a [Settings] line, and a missing file is an error. Writing
 * puts the folder alone on a CRLF-ended line.
 */
#include "common/settings/quondll_ini.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quon {
namespace {
using quon::testing::TempDir;

TEST(QuondllIni, FolderLine) {
    struct Case {
        const char* content;
        const char* folder;
    };
    // A file holding only a section line, or nothing at all, still reads as success with an empty
    // folder.
    const Case cases[] = {
        {"  /data/eafdss  \r\nother\r\n", "/data/eafdss"},
        {"[Settings]\r\n /data/signs \r\n", "/data/signs"},
        {"[Settings]", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("quondll.ini", c.content);
        auto folder = readSignatureFolderLine(dir / "quondll.ini");
        ASSERT_TRUE(folder.ok());
        EXPECT_EQ(*folder, c.folder) << c.content;
    }
    TempDir dir;
    EXPECT_FALSE(readSignatureFolderLine(dir / "quondll.ini").ok());
    ASSERT_TRUE(writeSignatureFolderLine(dir / "quondll.ini", "/data/new").ok());
    EXPECT_EQ(dir.read("quondll.ini"), "/data/new\r\n");
}

TEST(QuondllIni, AFolderWithABracketReadsBackAsWritten) {
    TempDir dir;
    // Brackets inside the path do not make the line count as a section line.
    ASSERT_TRUE(writeSignatureFolderLine(dir / "quondll.ini", "/data/[shop 1]/SignFiles").ok());
    auto folder = readSignatureFolderLine(dir / "quondll.ini");
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(*folder, "/data/[shop 1]/SignFiles");
}

}  // namespace
}  // namespace quon
