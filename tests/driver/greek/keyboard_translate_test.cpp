#include "driver/greek/keyboard_translate.h"

#include <gtest/gtest.h>

#include "common/codec.h"

namespace quon {
namespace {

std::string latin(const char* utf8) { return TranslateGreekToLatin(utf8ToWin1253(utf8)); }

TEST(TranslateGreekToLatin, KeyboardPairs) {
    struct Case {
        const char* greek;
        const char* latin;
    };
    const Case cases[] = {
        {"ΠΡΟ", "RPO"},  // Π -> R, Ρ -> P
        {"ΚΑΒ 12345678", "KAB 12345678"},
        {"ψςω", "cwv"},
        {"ΨΦΓΘΩΞ", "CFGUVJ"},
        {"ABC xyz 09", "ABC xyz 09"},  // Latin letters and digits pass
        {"Ϊά€", "Ϊά€"},                // no key: unchanged
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(latin(c.greek), utf8ToWin1253(c.latin)) << c.greek;
    // Spaces never reach the table, so no upper byte turns into Q, W or q.
    std::string upper;
    for (int b = 0x80; b < 0x100; ++b) upper += static_cast<char>(b);
    std::string out = TranslateGreekToLatin(upper);
    EXPECT_EQ(out.size(), upper.size());
    EXPECT_EQ(out.find_first_of("QWq"), std::string::npos);
}

}  // namespace
}  // namespace quon
