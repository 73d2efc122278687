/*
 * Tests PrinterCharset, which reads a character-set number from printerN.ini in the current folder
 * for printer position N, and decodeForCharset, which turns bytes in that character set into
 * UTF-8.
 */
#include "driver/output/printer_charset.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace quon {
namespace {

// Switches into a temporary folder, because PrinterCharset looks its file up there, and switches
// back afterwards.
class InTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }
    testing::TempDir dir_;
    std::filesystem::path previous_;
};

using OutputPrinterCharset = InTempFolder;

TEST_F(OutputPrinterCharset, NumberOrNoneFromTheFileOfThePosition) {
    struct Case {
        const char* content;
        int expected;
    } cases[] = {{"161", 161}, {"255\r\n", 255}, {" 161 ", 161}, {"", 0}, {"Greek", 0}, {"161 x", 0}};
    for (const auto& c : cases) {
        dir_.write("printer3.ini", c.content);
        EXPECT_EQ(PrinterCharset(3), c.expected) << '"' << c.content << '"';
    }
    EXPECT_EQ(PrinterCharset(4), 0);  // no file
}

TEST(OutputDecodeForCharset, BytesReadInTheCodePageOfTheCharacterSet) {
    const std::string winGreek = "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1";  // Καλημέρα in Windows-1253
    const std::string dosGreek = "\x89\x98\xA2\x9E\xA3\xE2\xA8\x98";  // Καλημέρα in code page 737
    // Charset 0 decodes with the same code page as kGreekCharset.
    EXPECT_EQ(decodeForCharset(winGreek, 0), "Καλημέρα");
    EXPECT_EQ(decodeForCharset(winGreek, kGreekCharset), "Καλημέρα");
    EXPECT_EQ(decodeForCharset(dosGreek, kOemCharset), "Καλημέρα");
    EXPECT_EQ(decodeForCharset("\xC0", 204), "А");  // Cyrillic set
    // An unknown charset number such as 77 leaves ASCII unchanged.
    EXPECT_EQ(decodeForCharset("plain", 77), "plain");
}

}  // namespace
}  // namespace quon
