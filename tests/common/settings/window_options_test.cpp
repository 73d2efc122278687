// quonOptions.ini: the 16 lines written byte for byte, the reading rule with
// its stops, and the option controls of the security window.

#include "common/settings/window_options.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quon::testing {
namespace {

const char* const kAllOff =
    "0formCancel = False\r\n0formShowOnTop = False\r\n0formPositionLast = False\r\n0formPositionXY = False\r\n"
    "0formPosX = 0\r\n0formPosY = 0\r\n0formLoadGui = False\r\n0formMin = False\r\n"
    "1formCancel = False\r\n1formShowOnTop = False\r\n1formPositionLast = False\r\n1formPositionXY = False\r\n"
    "1formPosX = 0\r\n1formPosY = 0\r\n1formLoadGui = False\r\n1formMin = False\r\n";

TEST(WindowOptions, WrittenAsSixteenLinesAndReadBack) {
    TempDir app;
    WindowOptionsTable table{};
    ASSERT_EQ(saveOptions(app.path(), table), 0);
    EXPECT_EQ(app.read("quonOptions.ini"), kAllOff);

    table[0].formMin = true;
    table[1].formPositionXY = true;
    table[1].formPosX = -1200;
    table[1].formPosY = 2147483647;
    ASSERT_EQ(saveOptions(app.path(), table), 0);
    EXPECT_NE(app.read("quonOptions.ini").find("0formMin = True\r\n1formCancel"), std::string::npos);
    EXPECT_NE(app.read("quonOptions.ini").find("1formPosX = -1200\r\n1formPosY = 2147483647\r\n"), std::string::npos);
    WindowOptionsTable read{};
    ASSERT_EQ(loadOptions(app.path(), read), 0);
    EXPECT_EQ(read, table);
}

TEST(WindowOptions, ReadingStopsAtAValueThatDoesNotConvert) {
    struct Case {
        const char* file;
        int result;
        clsOptions main;  // window 0 after the reading
    } cases[] = {
        // Lines in any order, any case of the truth words, numbers as truth values.
        {"0formMin = true\r\n0formCancel = 1\r\nnoise\r\n", 0, {true, false, false, false, 0, 0, false, true}},
        // The first line's value is not a truth value: nothing read.
        {"0formCancel = abc\r\n0formMin = True\r\n", -1, {}},
        // Values before the stop stay.
        {"0formMin = True\r\n0formCancel = abc\r\n", -1, {false, false, false, false, 0, 0, false, true}},
        // "=" without its spaces: the value loses its first characters ("ue").
        {"0formCancel=True\r\n", -1, {}},
        {"0formCancel=  True\r\n", 0, {true, false, false, false, 0, 0, false, false}},
        // Keys are compared exactly.
        {"0FormCancel = True\r\n", 0, {}},
    };
    for (const Case& c : cases) {
        TempDir app;
        app.write("quonOptions.ini", c.file);
        WindowOptionsTable table{};
        EXPECT_EQ(loadOptions(app.path(), table), c.result) << c.file;
        EXPECT_EQ(table[0], c.main) << c.file;
    }
    TempDir empty;
    WindowOptionsTable table{};
    EXPECT_EQ(loadOptions(empty.path(), table), -1) << "a missing file is an error";
}

TEST(WindowOptions, TheSecurityWindowsControlsExchangeTheTable) {
    TempDir app;
    WindowOptionsTable table{};
    bool loaded = true;
    SecurityOptionControls controls;
    controls.chkOnTop[0] = true;
    EXPECT_EQ(optionsToWindow(app.path(), table, loaded, controls), -1) << "no file yet";
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(controls.chkOnTop[0]) << "the controls stay untouched";

    table[0].formPositionLast = true;  // no control: kept and written back
    controls.chkTerminate[1] = true;
    controls.chkshowPos[1] = true;
    controls.txtShowPos[0] = "1500";
    controls.txtShowPos[1] = "x";
    EXPECT_EQ(optionsFromWindow(app.path(), table, controls), -1) << "a position that is not a number";
    EXPECT_FALSE(table[1].formCancel);
    controls.txtShowPos[1] = "900";
    ASSERT_EQ(optionsFromWindow(app.path(), table, controls), 0);

    WindowOptionsTable reread{};
    SecurityOptionControls shown;
    ASSERT_EQ(optionsToWindow(app.path(), reread, loaded, shown), 0);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(reread[0].formPositionLast);
    EXPECT_TRUE(reread[0].formShowOnTop);
    EXPECT_TRUE(reread[1].formCancel);
    EXPECT_TRUE(reread[1].formPositionXY);
    EXPECT_EQ(reread[1].formPosX, 1500);
    EXPECT_EQ(reread[1].formPosY, 900);
    EXPECT_TRUE(shown.chkTerminate[1]);
    EXPECT_EQ(shown.txtShowPos[1], "900");
}

}  // namespace
}  // namespace quon::testing
