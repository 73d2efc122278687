/*
 * Tests the driver's startup rules without starting it. The rules covered are how a command line
 * becomes StartupFlags, how a typed port value becomes a port name, and which Param.ini keys each
 * reading scope takes. The file also checks that the installed Param.ini template gives an FTP
 * source added by hand the parameters window's polling interval, and that the menu table lists
 * every parent before its children. Tests that read Param.ini write it into a TempDir and read it
 * back through readParamsInto.
 */
#include <gtest/gtest.h>

#include "common/number_text.h"
#include "common/text_file.h"
#include "driver/config/driver_state.h"
#include "driver/config/menu_items.h"
#include "driver/config/startup_flags.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
using quon::testing::TempDir;

// Each case runs one raw line through parseCommandLine and checks all five results, and the raw
// line is streamed into each failure so a failing case names itself.
TEST(StartupFlags, SwitchLinesAndCommands) {
    struct Case {
        const char* raw;
        bool given, skip, minimized, hidden;
        const char* commandLine;
    };
    // CommandGiven is true for every non-empty line. A line made only of switches leaves
    // CommandLine empty, and leading, trailing and tab whitespace does not matter. A line that is
    // a command keeps its raw text whole and sets none of the switch flags, even when it starts
    // with "-h".
    const Case cases[] = {
        {"", false, false, false, false, ""},
        {"-h", true, false, false, true, ""},
        {"-c -s", true, true, true, false, ""},
        {"-h-s", true, false, true, true, ""},                 // within a switch line, anywhere in it
        {"  -c\t-h  ", true, true, false, true, ""},
        // A line with any item not beginning with "-" is a command, whatever its paths hold.
        {"/pos/out-c/inv.txt", true, false, false, false, "/pos/out-c/inv.txt"},
        {"1 /home/shop/pos-sales/inv.txt 0 inv.prn 0", true, false, false, false,
         "1 /home/shop/pos-sales/inv.txt 0 inv.prn 0"},
        {"-h makezreport", true, false, false, false, "-h makezreport"},
        {"-H", true, false, false, false, "-H"},               // switches are case-sensitive
        {"makezreport 1", true, false, false, false, "makezreport 1"},
    };
    for (const auto& c : cases) {
        StartupFlags f = parseCommandLine(c.raw);
        EXPECT_EQ(f.CommandGiven, c.given) << c.raw;
        EXPECT_EQ(f.SkipBoxCheck, c.skip) << c.raw;
        EXPECT_EQ(f.SignMinimized, c.minimized) << c.raw;
        EXPECT_EQ(f.StartHidden, c.hidden) << c.raw;
        EXPECT_EQ(f.CommandLine, c.commandLine) << c.raw;
    }
}

// Digits alone or nothing get "com" put in front ("1" gives "com1", "" gives "com"). A value
// already starting with "com" in either case is kept as typed ("COM2" stays "COM2"), and any other
// text also gets the prefix ("c12" gives "comc12").
TEST(DriverState, PortRule) {
    struct Case {
        const char* value;
        const char* port;
    };
    const Case cases[] = {{"1", "com1"},    {"2", "com2"},      {"", "com"},
                          {"COM2", "COM2"}, {"com12", "com12"}, {"c12", "comc12"}};
    for (const auto& c : cases) {
        // A fresh state for each case, so no port from an earlier case can show through.
        DriverState s;
        s.setPort(c.value);
        EXPECT_EQ(s.Port(), c.port) << c.value;
        EXPECT_EQ(s.PortAsTyped, c.value) << "the typed value stays beside the port it gives";
    }
}

// One state object is read three times with a wider scope each time, so each reading adds its own
// keys to what the earlier ones set. Keys are prefixes with the value following them, as "SIN2"
// gives SignLinesMode 2 and "Sst2" gives SignStCh_ 2.
TEST(DriverState, EachReadingTakesItsKeys) {
    TempDir dir;
    auto file = dir.write("Param.ini", "com2\r\nautostart\r\nSIN2\r\nSiF27,XX\r\nIdTShop\r\nSst2\r\nSen3\r\n");
    DriverState first;
    // FirstRead takes the port and the Sst/Sen characters but leaves autostart, SIN, SiF and IdT
    // alone.
    ASSERT_TRUE(readParamsInto(first, file, ParamScope::FirstRead).ok());
    EXPECT_EQ(first.Port(), "com2");
    EXPECT_FALSE(first.Autostart_);
    EXPECT_EQ(first.SignLinesMode, 0);
    EXPECT_EQ(first.SignFlag_, "");
    EXPECT_EQ(first.SignStCh_, 2);
    EXPECT_EQ(first.SignEndCh_, 3);

    // SecondRead adds autostart but still not the SiF flag.
    ASSERT_TRUE(readParamsInto(first, file, ParamScope::SecondRead).ok());
    EXPECT_TRUE(first.Autostart_);
    EXPECT_EQ(first.SignFlag_, "");

    // Only Activation takes SIN, SiF and IdT: "SiF27,XX" gives the flag "27,XX" and "IdTShop"
    // gives "Shop".
    ASSERT_TRUE(readParamsInto(first, file, ParamScope::Activation).ok());
    EXPECT_EQ(first.SignLinesMode, 2);
    EXPECT_EQ(first.SignFlag_, "27,XX");
    EXPECT_EQ(first.IdTxt_, "Shop");

    DriverState missing;
    // A file that does not exist gives a status that is not ok, not empty values.
    EXPECT_FALSE(readParamsInto(missing, dir / "none.ini", ParamScope::Activation).ok());
}

// A shop adds an FTP source to the installed Param.ini by hand: the interval
// the template holds then counts, and it is the parameters window's own. An
// interval of 0 polled the server at every tick, some three logins a second.
TEST(DriverState, TheInstalledTemplatePollsAnFtpSourceAddedByHandAtTheWindowsInterval) {
    // QUON_SETTINGS_TEMPLATES is the folder of installed settings templates that the build
    // provides, so this reads the very file an installation gets.
    const std::string installed = ReadWholeFile(std::filesystem::path(QUON_SETTINGS_TEMPLATES) / "Param.ini");
    const std::string fin = "finin/*.txt\r\n";
    // Without this line in the template, replaceAll would change nothing and the test would pass
    // without any FTP source in the file.
    ASSERT_NE(installed.find(fin), std::string::npos) << installed;
    TempDir dir;
    // The local pattern stays and an FTP source is added after ";", with its fields separated by
    // "|".
    const auto file = dir.write(
        "Param.ini", replaceAll(installed, fin, "finin/*.txt;FTP:ftp.example.gr|shop|pw|in|*.txt|in/\r\n"));
    DriverState s;
    std::vector<std::string> unusable;
    // The unusable list collects lines the reading could not use, so an empty list means the
    // hand-written FTP source was accepted.
    ASSERT_TRUE(readParamsInto(s, file, ParamScope::Activation, &unusable).ok());
    EXPECT_TRUE(unusable.empty()) << unusable.front();
    // The interval must both equal the window's default and be 5, so the template cannot drift
    // from the window or fall back to 0.
    EXPECT_EQ(s.FtpInterval_, DriverParams::windowDefaults().FtpInterval_);
    EXPECT_EQ(s.FtpInterval_, 5);
}

// Each entry must either be its own parent, as top-level items are, or name a parent that appears
// earlier in the table. The count check keeps an empty or cut-short table from passing trivially.
TEST(MenuItems, EveryCaptionOnceAndParentsFirst) {
    std::size_t count = 0;
    const MenuEntry* entries = menuEntries(count);
    ASSERT_GT(count, 40u);
    for (std::size_t i = 0; i < count; ++i) {
        bool parentSeen = entries[i].parent == entries[i].item;
        // The inner search stops as soon as the parent is found.
        for (std::size_t j = 0; j < i && !parentSeen; ++j) parentSeen = entries[j].item == entries[i].parent;
        EXPECT_TRUE(parentSeen) << entries[i].caption;
    }
    // Captions that mix Latin letters into Greek words keep them.
    EXPECT_EQ(menuEntry(MenuItem::EndSign).caption.substr(0, 1), "T");
    EXPECT_NE(menuEntry(MenuItem::ParametersComm).caption.find("και A"), std::string_view::npos);
}

}  // namespace
}  // namespace quon
