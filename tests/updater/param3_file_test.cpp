/*
 * Tests how Param3.ini is read and written. loadParam3 parses keyed lines, in any order, into a
 * clsProp. saveParam3 writes five CRLF lines to the temporary file only, and installParam3 then
 * moves that file over Param3.ini, so a save needs both calls in that order. A device list of
 * several lines is stored on one line with "~" between the serials. A value that does not convert
 * leaves its field at the default, and SetProp/GetProp hold the settings currently in use.
 */
#include "updater/param3_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quon::updater {
namespace {

using testing::TempDir;

// Writes content as Param3.ini in a fresh folder and loads it back.
clsProp load(const std::string& content) {
    TempDir dir;
    dir.write(kParam3FileName, content);
    return loadParam3(dir.path());
}

TEST(Param3, MissingFileGivesTheEmptySettings) {
    TempDir dir;
    EXPECT_EQ(loadParam3(dir.path()), clsProp{});
}

TEST(Param3, AFileSavedWithAByteOrderMarkKeepsItsFirstSetting) {
    EXPECT_TRUE(load("\xEF\xBB\xBF[autoStart]=True\r\n[boxSN]=ABC12345678\r\n").autoStart);
}

TEST(Param3, SaveWritesFiveLinesToTheTemporaryFileOnly) {
    TempDir dir;
    dir.write(kParam3FileName, "old");
    // Fields in order: autoStart, verbose, supresserror, boxSN, svrLat, matching the order of the
    // five lines written.
    clsProp p{true, false, true, "ABC12345678\r\nDEF12345678", -120};
    ASSERT_TRUE(saveParam3(dir.path(), p));
    EXPECT_EQ(dir.read(kParam3TempName),
              "[autoStart]=True\r\n"
              "[verbose]=False\r\n"
              "[supresserror]=True\r\n"
              "[boxSN]=ABC12345678~DEF12345678\r\n"
              "[svrlt]=-120\r\n");
    EXPECT_EQ(dir.read(kParam3FileName), "old") << "replaced only when installed";

    ASSERT_TRUE(installParam3(dir.path()));
    EXPECT_FALSE(std::filesystem::exists(dir / kParam3TempName));
    EXPECT_EQ(loadParam3(dir.path()), p) << "a device list of several lines survives the round trip";
}

TEST(Param3, SaveFailsWhereTheFolderIsMissing) {
    TempDir dir;
    EXPECT_FALSE(saveParam3(dir / "absent", clsProp{}));
    // With no temporary file to move, the install fails too.
    EXPECT_FALSE(installParam3(dir.path())) << "nothing saved, nothing installed";
}

TEST(Param3, AnyOrderAndExtraLines) {
    clsProp expected{true, true, false, "A\r\nB", 30};
    // Lines without a known key are skipped. "0" reads as false, while "-1" and "TRUE" read as
    // true. Blanks before a key are allowed.
    EXPECT_EQ(load("; written by hand\r\n"
                   "[svrlt]=30\r\n"
                   "[boxSN]=A~B\r\n"
                   "other=1\r\n"
                   "[supresserror]=0\r\n"
                   "[verbose]=-1\r\n"
                   "  [autoStart]:TRUE\r\n"),  // the character after the key is skipped
              expected);
    EXPECT_EQ(load("[autoStart]=True\n[verbose]=True\n[boxSN]=A~B\n[svrlt]=30"), expected) << "bare LF, no final end";
}

TEST(Param3, UnconvertibleValuesKeepTheirDefaults) {
    struct Case {
        const char* content;
        clsProp expected;
    };
    const Case cases[] = {
        {"[autoStart]=yes\r\n[verbose]=True\r\n", {false, true, false, "", 0}},
        {"[svrlt]=abc\r\n[boxSN]=X\r\n", {false, false, false, "X", 0}},
        {"[svrlt]=\r\n", {}},
        {"[svrlt]=40000\r\n", {}},  // does not fit 16 bits
        {"[svrlt]=-32768\r\n", {false, false, false, "", -32768}},
        {"[svrlt]= 45 \r\n", {false, false, false, "", 45}},
        {"[autostart]=True\r\n", {}},  // keys are case-sensitive
        {"[svrLat]=5\r\n", {}},        // the file's key is [svrlt]
    };
    for (const Case& c : cases) EXPECT_EQ(load(c.content), c.expected) << c.content;
}

TEST(Param3, CurrentSettingsAreReplacedAsAWhole) {
    clsProp p{false, true, false, "ABC12345678", 5};
    // Each call replaces every field at once; setting clsProp{} clears what came before.
    SetProp(p);
    EXPECT_EQ(GetProp(), p);
    SetProp(clsProp{});
    EXPECT_EQ(GetProp(), clsProp{});
}

}  // namespace
}  // namespace quon::updater
