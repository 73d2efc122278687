/*
 * Checks file-name matching and listing. '*' spans any run of characters, '?' matches exactly one,
 * and letters match in either case. A pattern ending in '.*' also matches a name with no dot.
 * Listings hold only the files that match, sorted by name without regard to case.
 */
#include "common/wildcard.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quon {
namespace {
using quon::testing::TempDir;

TEST(Wildcard, MatchesAsWindowsDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "invoice.txt", true},     {"*.*", "invoice", true},       {"*.*", ".hidden", true},
        {"*", "anything.at.all", true},   {"*.txt", "A.TXT", true},       {"*.txt", "a.txt.bak", false},
        {"INV*.TXT", "inv001.txt", true}, {"inv?.txt", "inv1.txt", true}, {"inv?.txt", "inv12.txt", false},
        {"inv.*", "inv", true},           {"inv.*", "inv.dat", true},     {"inv.*", "invx", false},
        {"a*b*c", "axxbyyc", true},       {"a*b*c", "axxbyy", false},     {"", "", true},
        {"*\xC1*", "x\xC1y", true},
    };
    // The 5000-character name against seven stars would take far too long with unbounded
    // backtracking, so that case also bounds the running time.
    for (const auto& c : cases) EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
    // No pathological backtracking on long names.
    EXPECT_FALSE(wildcardMatch("*a*a*a*a*a*a*b", std::string(5000, 'a')));
}

TEST(Wildcard, ListsInNameOrderIgnoringCase) {
    TempDir dir;
    for (const char* name : {"b.txt", "A.txt", "c.TXT", "a2.txt", "notes", "C.dat"}) dir.write(name, "x");
    std::filesystem::create_directory(dir / "Sub.txt");
    EXPECT_EQ(listFiles(dir.path(), "*.txt"), (std::vector<std::string>{"A.txt", "a2.txt", "b.txt", "c.TXT"}));
    // '*.*' takes all six files, the dotless notes included, while the Sub.txt folder shows up
    // only in listFolders.
    EXPECT_EQ(listFiles(dir.path(), "*.*").size(), 6u);
    EXPECT_EQ(listFolders(dir.path()), (std::vector<std::string>{"Sub.txt"}));
    EXPECT_TRUE(listFiles(dir / "missing").empty());
}

}  // namespace
}  // namespace quon
