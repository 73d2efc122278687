/*
 * Checks the Greek converter between CP1253 and CP737 against glibc's iconv tables, letter by
 * letter in both directions, and checks that every byte that is not a letter passes unchanged.
 * inCodePage turns one UTF-8 letter into its single byte in a code page. The second test drives
 * the converter object through InSring and GreekString.
 */
#include "driver/greek/greek437g.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <set>

namespace quon {
namespace {

// The letter in a code page, as glibc's iconv tables give it: an independent
// source for the converter's table.
unsigned char inCodePage(const char* codePage, const std::string& utf8Letter) {
    iconv_t cd = ::iconv_open(codePage, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8Letter;
    char* inPtr = in.data();
    char out[4];
    char* outPtr = out;
    std::size_t inLeft = in.size(), outLeft = sizeof out;
    std::size_t rc = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    EXPECT_NE(rc, static_cast<std::size_t>(-1)) << utf8Letter << " in " << codePage;
    // The letter must come out as exactly one byte; only out[0] is returned.
    EXPECT_EQ(outPtr - out, 1);
    return static_cast<unsigned char>(out[0]);
}

const char* const kLetters[] = {
    "Α", "Β", "Γ", "Δ", "Ε", "Ζ", "Η", "Θ", "Ι", "Κ", "Λ", "Μ", "Ν", "Ξ", "Ο", "Π", "Ρ", "Σ", "Τ", "Υ", "Φ",
    "Χ", "Ψ", "Ω", "α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ", "λ", "μ", "ν", "ξ", "ο", "π", "ρ", "σ",
    "ς", "τ", "υ", "φ", "χ", "ψ", "ω", "ά", "έ", "ή", "ί", "ό", "ύ", "ώ", "Ά", "Έ", "Ή", "Ί", "Ό", "Ύ", "Ώ",
};

TEST(Greek437G, EveryLetterPairsAsTheCodePagesSay) {
    // 24 capitals, 25 small letters counting final sigma, and 7 accented letters in each case make
    // 63.
    ASSERT_EQ(std::size(kLetters), 63u);
    std::set<unsigned char> winLetters, dosLetters;
    for (const char* letter : kLetters) {
        unsigned char dos = inCodePage("CP737", letter);
        unsigned char win = inCodePage("CP1253", letter);
        winLetters.insert(win);
        dosLetters.insert(dos);
        EXPECT_EQ(winToDosGreek(std::string(1, static_cast<char>(win))), std::string(1, static_cast<char>(dos)))
            << letter;
        EXPECT_EQ(dosToWinGreek(std::string(1, static_cast<char>(dos))), std::string(1, static_cast<char>(win)))
            << letter;
    }
    // Every other byte passes unchanged in both directions.
    for (int b = 0; b < 256; ++b) {
        std::string byte(1, static_cast<char>(b));
        // A byte that is a letter only in the other code page is still checked here, because it is
        // not a letter in this one.
        if (!winLetters.count(static_cast<unsigned char>(b))) {
            EXPECT_EQ(winToDosGreek(byte), byte) << b;
        }
        if (!dosLetters.count(static_cast<unsigned char>(b))) {
            EXPECT_EQ(dosToWinGreek(byte), byte) << b;
        }
    }
}

TEST(Greek437G, ConverterObject) {
    Greek437G g;
    EXPECT_EQ(g.GreekString(), "");
    g.InSring("\x80\x98\xAA", Greek437G::kDosToWin);
    EXPECT_EQ(g.GreekString(), "\xC1\xE1\xF2");
    // Each call replaces the stored result rather than adding to it.
    g.InSring("\xC1\xE1\xF2", Greek437G::kWinToDos);
    EXPECT_EQ(g.GreekString(), "\x80\x98\xAA");

    // Dieresis letters stay as they are in either direction.
    g.InSring("\xFA\xDA", Greek437G::kWinToDos);
    EXPECT_EQ(g.GreekString(), "\xFA\xDA");
    g.InSring("\xE4\xF4\xC4", Greek437G::kDosToWin);
    EXPECT_EQ(g.GreekString(), "\xE4\xF4\xC4") << "DOS line drawing 0xC4 stays too";

    g.InSring("\xC1", Greek437G::kWinToDos);
    g.InSring("\x80", 1);  // not a direction: the last result stays
    EXPECT_EQ(g.GreekString(), "\x80");
    g.InSring("", Greek437G::kWinToDos);
    EXPECT_EQ(g.GreekString(), "");

    // The explicit length of 22 keeps the embedded NUL and the 'end' after it. The conversion must
    // carry a NUL through without stopping or shortening, and converting back gives the original
    // bytes.
    std::string text("line\r\n\xD3\xF5\xED\xEF\xEB\xEF 12,50\r\n\0end", 22);
    g.InSring(text, Greek437G::kWinToDos);
    EXPECT_EQ(g.GreekString().size(), text.size());
    EXPECT_EQ(dosToWinGreek(g.GreekString()), text);
}

}  // namespace
}  // namespace quon
