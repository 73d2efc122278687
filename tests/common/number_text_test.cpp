/*
 * Checks the text helpers used for numbers, truth words, pattern formatting, times, hex, trimming,
 * lower-casing and replacement, each against a table of inputs and exact outputs. Together the
 * cases pin down edge behaviour: how fractions are dropped or rounded, where signs and separators
 * go, which characters count as blanks, and what invalid or empty input gives back.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(NumberText, PrintNumberPadsLikePrintHash) {
    // A non-negative number gets a leading space where a minus sign would go, and every number
    // gets a trailing space: 5 becomes " 5 ", -18 becomes "-18 ".
    EXPECT_EQ(printNumber(5), " 5 ");
    EXPECT_EQ(printNumber(0), " 0 ");
    EXPECT_EQ(printNumber(-5), "-5 ");
    EXPECT_EQ(printNumber(-18), "-18 ");
    EXPECT_EQ(printNumber(32768), " 32768 ");
}

TEST(NumberText, TruthValues) {
    struct Case {
        const char* text;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"True", true},        {"TRUE", true},     {"true", true},       {" False ", false},      {"fAlSe", false},
        {"1", true},           {"-1", true},       {"0", false},         {"2.5", true},           {"0.0", false},
        {"yes", std::nullopt}, {"", std::nullopt}, {"1x", std::nullopt}, {"Truee", std::nullopt},
    };
    // Truth words are read case-insensitively after trimming, and numbers count by being non-zero:
    // "2.5" is true and "0.0" is false. "yes" and trailing junk give no value.
    for (const auto& c : cases) EXPECT_EQ(parseTruth(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(truthWord(true), "True");
    EXPECT_EQ(truthWord(false), "False");
}

TEST(NumberText, WholeNumberDropsTheFraction) {
    struct Case {
        const char* text;
        std::optional<long long> expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"1", 1},
        {" 42 ", 42},
        {"2.9", 2},
        {"-1.5", -1},
        {"+7", 7},
        {".5", 0},
        {"05", 5},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1 2", std::nullopt},
        {"-", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    // The fraction is cut toward zero: "-1.5" gives -1 and ".5" gives 0. A value too large for
    // long long gives no value rather than wrapping.
    for (const auto& c : cases) EXPECT_EQ(parseWholeNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, FormatPatterns) {
    struct Case {
        const char* value;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"1", "######00000000", "00000001"},
        {"123456789", "######00000000", "123456789"},
        {"42", "########00000000", "00000042"},
        {"1", "######000000", "000001"},
        {"5", "######000000", "000005"},
        {"680", "####0000", "0680"},
        {"12345", "####0000", "12345"},
        {"3", "00000", "00003"},
        {"143005", "######00:00:00", "14:30:05"},
        {"10126", "######00-00-00", "01-01-26"},
        {"2.5", "00000", "00003"},
        {"-7", "0000", "-0007"},
        {"abc", "######000000", "abc"},
        {"", "####0000", ""},
    };
    // The zeros set a minimum digit count, so "1" with eight zeros gives "00000001", while longer
    // values such as "123456789" are not cut. "2.5" rounds to 3, the sign of "-7" sits outside the
    // width as "-0007", separators fall between the padded digits ("10126" becomes "01-01-26"),
    // and non-numeric text comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(formatPattern(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
    EXPECT_EQ(formatPattern(1LL, "######000000"), "000001");
}

TEST(NumberText, TimesAndHex) {
    LocalTime t{2026, 12, 12, 14, 30, 5, 123};
    EXPECT_EQ(formatHHMMSS(t), "143005");
    EXPECT_EQ(LocalTimeStamp(t), "143005123");
    // Milliseconds always take three digits, so 7 becomes "007".
    EXPECT_EQ(LocalTimeStamp(LocalTime{2026, 1, 1, 0, 0, 0, 7}), "000000007");

    EXPECT_EQ(Hex2(0), "00");
    EXPECT_EQ(Hex2(10), "0A");
    EXPECT_EQ(Hex2(255), "FF");
    EXPECT_EQ(HexToInt("0A"), 10);
    EXPECT_EQ(HexToInt("ff"), 255);
    EXPECT_EQ(HexToInt("1F4"), 500);
    EXPECT_EQ(HexToInt("G1"), std::nullopt);
    EXPECT_EQ(HexToInt(""), std::nullopt);
}

TEST(NumberText, TrimTouchesOnlySpaces) {
    EXPECT_EQ(trim("  a b  "), "a b");
    // Only spaces are trimmed; tabs stay.
    EXPECT_EQ(trim("\tx\t"), "\tx\t");
    EXPECT_EQ(trim("   "), "");
    // Only ASCII letters are lowered; the byte 0xC1 passes through unchanged.
    EXPECT_EQ(lowerAscii("AutoStart\xC1"), "autostart\xC1");
}

// A replacement that holds what it replaces is not replaced again, and an
// empty pattern changes nothing (it would never end otherwise).
TEST(NumberText, ReplaceAllGoesLeftToRightOnce) {
    EXPECT_EQ(replaceAll("a~b~~c", "~", "\r\n"), "a\r\nb\r\n\r\nc");
    EXPECT_EQ(replaceAll("WINRWINR", "WINR", "WINRx"), "WINRxWINRx");
    // The scan resumes after each match, so in "aaa" only the first "aa" is replaced, giving "ba".
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

}  // namespace
}  // namespace quon
