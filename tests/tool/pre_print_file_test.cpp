// The pre-print text files byte for byte, the names they get, and the column
// the window shows for a click.

#include "tool/pre_print_file.h"

#include <gtest/gtest.h>

#include "common/codec.h"
#include "tool/pre_print_texts.h"

namespace quon::tool {
namespace {

std::string ansi(const std::string& utf8) { return utf8ToWin1253(utf8); }

TEST(PrePrintFile, TheFileAndTheEditorHoldTheSameText) {
    const struct {
        std::string file;    // Windows-1253, CR LF
        std::string editor;  // UTF-8, "\n"
    } cases[] = {
        {"", ""},
        {"one\r\n", "one\n"},
        {"one\r\ntwo\r\n", "one\ntwo\n"},
        {"one\r\n\r\n", "one\n\n"},
        {ansi("Ευχαριστούμε πολύ\r\nΑΦΜ: 099999999\r\n"), "Ευχαριστούμε πολύ\nΑΦΜ: 099999999\n"},
        {"tab\there\xA0nbsp\r\n", "tab\there\u00A0nbsp\n"},  // every byte kept
        {"no end", "no end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editorTextOf(c.file), c.editor) << c.file;
        EXPECT_EQ(fileBytesOf(c.editor), c.file) << c.editor;
    }
    // Other line ends are shown as lines and written back with CR LF.
    EXPECT_EQ(editorTextOf("a\nb\rc\r\n"), "a\nb\nc\n");
    EXPECT_EQ(fileBytesOf(editorTextOf("a\nb\rc\r\n")), "a\r\nb\r\nc\r\n");
}

TEST(PrePrintFile, ASavedTextEndsWithALineEnd) {
    const struct {
        std::string text, saved;
    } cases[] = {
        {"one", "one\n"},
        {"one\n", "one\n"},  // ends with CR LF in the file: as it is
        {"one\ntwo", "one\ntwo\n"},
        {"one\n\n", "one\n\n"},
        {" ", " \n"},
    };
    for (const auto& c : cases) EXPECT_EQ(withFinalLineEnd(c.text), c.saved) << c.text;
    EXPECT_EQ(fileBytesOf(withFinalLineEnd("Καλή χρονιά")), ansi("Καλή χρονιά") + "\r\n");
}

TEST(PrePrintFile, ADeviceTextIsNamedAfterItsSerialNumberInTheFolder) {
    const std::filesystem::path folder = "/opt/quon";
    EXPECT_EQ(deviceTextPath(folder, "ABC12345678"), folder / "ABC12345678.hea");
    EXPECT_EQ(deviceTextPath(folder, "abc 1"), folder / "abc 1.hea");
    EXPECT_EQ(deviceTextPath(folder, ".."), folder / "...hea") << "a name, not the folder above";
    for (const std::string& serial : {std::string(), std::string("../etc/x"), std::string("/tmp/x"),
                                     std::string("a\\b"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(namesAFileInFolder(serial)) << serial;
        EXPECT_TRUE(deviceTextPath(folder, serial).empty()) << serial;
    }
}

TEST(PrePrintFile, TheColumnUnderAClickIs128TwipsWide) {
    const struct {
        int twips;
        const char* caption;
    } cases[] = {{0, "Θέση : 1"}, {127, "Θέση : 1"}, {128, "Θέση : 2"}, {255, "Θέση : 2"},
                 {256, "Θέση : 3"}, {8895, "Θέση : 70"}, {-15, "Θέση : 1"}};
    for (const auto& c : cases) EXPECT_EQ(positionCaption(c.twips), c.caption) << c.twips;
}

}  // namespace
}  // namespace quon::tool
