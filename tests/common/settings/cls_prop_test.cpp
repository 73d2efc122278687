/*
 * Tests the Param2.ini settings. loadParam2 finds bracketed keys anywhere in a line and turns each
 * "~" in a value into a line break. saveParam2 writes every key in a fixed order to Param2.iniTMP,
 * and only installParam2 then replaces Param2.ini. That order, save then install, is what keeps
 * the old file whole when a write fails. A shared settings object is set through SetProp and read
 * through GetProp.
 */
#include "common/settings/cls_prop.h"

#include <gtest/gtest.h>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
using quon::testing::TempDir;

// Writes the text as Param2.ini in a fresh directory and loads it; only the returned value
// outlives the directory.
clsProp load(const std::string& content) {
    TempDir dir;
    dir.write("Param2.ini", content);
    return loadParam2(dir.path());
}

TEST(Param2, MissingFileGivesDefaults) {
    TempDir dir;
    EXPECT_EQ(loadParam2(dir.path()), clsProp{});
}

// A value runs from the second character after the closing bracket to the line end, so
// eMailMessage takes in the second key's text while webServer is still found on the same line.
// "True", "1" and "-1" all read as true.
TEST(Param2, KeysAnywhereInALine) {
    clsProp p = load(
        "[eMailSend]=True\r\n"
        "[taxConnect]=1\r\n"
        "  [taxEKeep]:-1\r\n"                                       // the character after the key is skipped
        "[eMailMessage]=Hello~World [webServer]=https://tax~x\r\n"  // two keys on one line
        "[delimiter]=|\r\n"
        "[QR Server]=https://qr.example/?\r\n"
        "[eMailTitle]\r\n");  // key with nothing after it
    EXPECT_TRUE(p.eMailSend);
    EXPECT_TRUE(p.sendTaxFiles);
    EXPECT_TRUE(p.createTaxFiles);
    // Each "~" in a value becomes "\r\n", here twice.
    EXPECT_EQ(p.eMailMessage, "Hello\r\nWorld [webServer]=https://tax\r\nx");
    EXPECT_EQ(p.webServer, "https://tax\r\nx");
    EXPECT_EQ(p.sDelimiter, "|");
    EXPECT_EQ(p.QRServer, "https://qr.example/?");
    EXPECT_EQ(p.eMailTitle, "");
}

TEST(Param2, UnconvertibleTruthLeavesTheField) {
    // A value that is not a truth value leaves the field as it was: false by default, or true from
    // an earlier line.
    EXPECT_FALSE(load("[eMailSend]=yes\r\n").eMailSend);
    EXPECT_TRUE(load("[eMailSend]=TRUE\r\n[eMailSend]=yes\r\n").eMailSend);
    EXPECT_FALSE(load("[eMailsend]=True\r\n").eMailSend) << "keys are case-sensitive";
}

TEST(Param2, GarbageNeverCrashes) {
    std::string binary;
    // (i * 131) mod 256 with an odd factor cycles through every byte value, so the 5000 bytes
    // include NULs, brackets and line ends.
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 131) & 0xFF);
    load(binary);
    load(std::string(10 * 1024 * 1024, '~') + "[webServer]=x");
    EXPECT_EQ(load("[webServer]=abc").webServer, "abc") << "no final line end";
}

TEST(Param2, SaveWritesTheTemporaryFileInOrderAndRoundTrips) {
    TempDir dir;
    clsProp p;
    p.eMailSend = true;
    p.createTaxFiles = true;
    p.eMailSelString = "\xD4\xDC\xEE\xE7";
    p.eMailTitle = "Invoice";
    p.eMailMessage = "line one\r\nline two";
    p.webServer = "https://tax.example";
    p.sDelimiter = "/";
    p.QRServer = "https://qr.example";
    // Saving writes only the temporary file. Param2.ini appears only with installParam2, which
    // also removes Param2.iniTMP.
    ASSERT_TRUE(saveParam2(dir.path(), p));
    // The expected text shows the fixed key order and booleans as True or False. It also shows
    // that sendTaxFiles is written as taxConnect, createTaxFiles as taxEKeep, and that the
    // eMailSelString bytes pass unchanged.
    EXPECT_EQ(dir.read("Param2.iniTMP"),
              "[eMailSend]=True\r\n[taxConnect]=False\r\n[eMailSelString]=\xD4\xDC\xEE\xE7\r\n[eMailTitle]=Invoice\r\n"
              "[eMailMessage]=line one~line two\r\n[taxEKeep]=True\r\n[webServer]=https://tax.example\r\n"
              "[delimiter]=/\r\n[QR Server]=https://qr.example\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "Param2.ini"));
    ASSERT_TRUE(installParam2(dir.path()));
    EXPECT_FALSE(std::filesystem::exists(dir / "Param2.iniTMP"));
    EXPECT_EQ(loadParam2(dir.path()), p);

    // An address read with a line break ("~" in the file) saves back as "~".
    clsProp q = load("[webServer]=a~b\r\n");
    ASSERT_TRUE(saveParam2(dir.path(), q));
    ASSERT_TRUE(installParam2(dir.path()));
    EXPECT_EQ(loadParam2(dir.path()), q);
}

// "\n", "\r" and "\r\n" alike become one "~", so "a\nb\rc\r\nd" is written as a~b~c~d and read
// back with "\r\n" in each place.
TEST(Param2, EveryLineEndOfAValueOfSeveralLinesIsStoredAsALineBreak) {
    TempDir dir;
    clsProp p;
    p.eMailMessage = "a\nb\rc\r\nd";
    p.webServer = "https://tax.example/\nx";
    p.QRServer = "https://qr.example/\r";
    ASSERT_TRUE(saveParam2(dir.path(), p));
    ASSERT_TRUE(installParam2(dir.path()));
    const std::string file = dir.read("Param2.ini");
    EXPECT_NE(file.find("[eMailMessage]=a~b~c~d\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[webServer]=https://tax.example/~x\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[QR Server]=https://qr.example/~\r\n"), std::string::npos) << file;
    const clsProp back = loadParam2(dir.path());
    EXPECT_EQ(back.eMailMessage, "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(back.webServer, "https://tax.example/\r\nx");
    EXPECT_EQ(back.QRServer, "https://qr.example/\r\n");
}

TEST(Param2, AFailedSaveLeavesTheOldFileWhole) {
    TempDir dir;
    clsProp old;
    old.webServer = "https://old";
    ASSERT_TRUE(saveParam2(dir.path(), old));
    ASSERT_TRUE(installParam2(dir.path()));
    const std::string before = dir.read("Param2.ini");

    clsProp big;
    big.eMailMessage = std::string(100000, 'x');
    // With writes capped at 200 bytes, the 100000-byte message cannot be written, and the expected
    // 0 is the lambda's false. The old Param2.ini stays byte for byte, and installParam2 then
    // refuses the incomplete temporary file.
    EXPECT_EQ(quon::testing::runWithFileSizeLimit(200, [&] { return saveParam2(dir.path(), big); }), 0);
    EXPECT_EQ(dir.read("Param2.ini"), before);
    EXPECT_FALSE(installParam2(dir.path())) << "nothing complete to install";
    EXPECT_EQ(dir.read("Param2.ini"), before);
}

TEST(Param2, SharedSettingsObject) {
    clsProp p;
    p.QRServer = "https://qr";
    SetProp(p);
    EXPECT_EQ(GetProp().QRServer, "https://qr");
    // Resetting to defaults keeps this test's value out of any later use of the shared object.
    SetProp(clsProp{});
    EXPECT_EQ(GetProp(), clsProp{});
}

}  // namespace
}  // namespace quon
