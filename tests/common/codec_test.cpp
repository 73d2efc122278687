/*
 * Checks the text conversions between Windows-1253, UTF-8 and code page 737. It covers round trips
 * over every byte value, the question mark put in for a character the target lacks, and the search
 * for the first character Windows-1253 cannot hold. It also covers the UTF-8 check on overlong,
 * surrogate, out-of-range and cut-short sequences.
 */
#include "common/codec.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(Codec, Windows1253ShowsAsUtf8AndComesBackByteForByte) {
    EXPECT_EQ(win1253ToUtf8("\xC1\xE1\xF2 A"), "Αας A");
    EXPECT_EQ(utf8ToWin1253("Αας A"), "\xC1\xE1\xF2 A");
    EXPECT_EQ(win1253ToUtf8("\x80"), "€");
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // All 256 byte values go to UTF-8 and back and must come out the same, so even bytes the code
    // page leaves undefined need a reversible UTF-8 form.
    EXPECT_EQ(utf8ToWin1253(win1253ToUtf8(all)), all) << "undefined bytes too";
}

TEST(Codec, Utf8WithoutAWindowsFormBecomesQuestionMarks) {
    EXPECT_EQ(utf8ToWin1253("中a"), "?a");
    EXPECT_EQ(utf8ToWin1253("\xFF\xC3"), "??") << "broken UTF-8";
}

TEST(Codec, FirstCharacterWindows1253Lacks) {
    // An empty result means every character fits, and a literal question mark in the input is not
    // mistaken for a character that is lacking.
    EXPECT_EQ(firstLackingWin1253("Τιμολόγιο € 10? «»"), "") << "all of it fits, a question mark too";
    EXPECT_EQ(firstLackingWin1253("abc Ж 中"), "Ж");
    EXPECT_EQ(firstLackingWin1253("a\xFF\xC3"), "\xFF") << "broken UTF-8";
    EXPECT_EQ(firstLackingWin1253(""), "");
}

TEST(Codec, WellFormedUtf8) {
    struct Case {
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"", true},
        {"/srv/in/*.txt", true},
        {"/srv/Παραστατικά/*.txt", true},
        {"€ 中 😀", true},
        {utf8ToWin1253("/srv/Παραστατικά/*.txt"), false},
        {utf8ToWin1253("Ταμείο"), false},
        {"\xC0\x80", false},          // an overlong NUL
        {"\xE0\x80\xAF", false},      // an overlong "/"
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xCE", false},              // cut short
    };
    // The failing bytes are shown through win1253ToUtf8, so the message stays readable even for
    // cases that are not UTF-8.
    for (const Case& c : cases) EXPECT_EQ(isWellFormedUtf8(c.bytes), c.utf8) << win1253ToUtf8(c.bytes);
}

TEST(Codec, WholeRangeToCodePage737) {
    struct Case {
        const char* win;
        const char* dos;
    };
    const Case cases[] = {
        {"\xC1\xE1\xF2", "\x80\x98\xAA"},  // Α α ς
        {"\xDA\xFA", "\xF4\xE4"},          // Ϊ ϊ: converted here, unlike the 63-letter converter
        {"abc 123\r\n", "abc 123\r\n"},
        {"\x80", "?"},  // € has no DOS Greek form
    };
    for (const auto& c : cases) EXPECT_EQ(win1253ToCp737(c.win), c.dos);
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
    // Each of the 256 inputs must give exactly one output byte, with ? where DOS Greek has no
    // form, so the length never changes.
    EXPECT_EQ(win1253ToCp737(all).size(), 256u);
}

}  // namespace
}  // namespace quon
