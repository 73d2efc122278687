/*
 * Tests Param.ini, a file of CRLF lines where most lines start with a three-letter key and the
 * rest of the line is the value. ReadParamFile fills a DriverParams in place, so fields without a
 * line keep what the caller started with; WriteParamFile writes every key in one fixed order. FTP
 * keys count only after an input line naming an FTP source. A flag that is not a number stops the
 * read with an error naming the file, line and key. The round-trip tests pair each writer's values
 * with a reader's starting defaults.
 */
#include "common/settings/param_file.h"

#include <gtest/gtest.h>

#include "common/settings/quondll_ini.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
using quon::testing::TempDir;

// With no status pointer, a failed read fails the test. With one, the status is handed back to the
// test, and the partly filled params are returned either way.
DriverParams read(const std::string& content, Status* status = nullptr) {
    TempDir dir;
    dir.write("Param.ini", content);
    DriverParams p;
    Status s = ReadParamFile(dir / "Param.ini", p);
    if (status) *status = s;
    else
        EXPECT_TRUE(s.ok()) << s.error();
    return p;
}

TEST(ParamFile, ReadingRule) {
    DriverParams p = read(
        "  com1  \r\n"
        "Sup1\r\n"  // keys are case-sensitive: ignored
        "sup1\r\n"
        "AutoStart\r\n"  // the flag line in any case
        "IdTfirst\r\n"
        "IdTsecond shop\r\n"  // the later line wins
        "FSx   suffix  \r\n"
        "AJETrue\r\n"  // AJE is read as a truth value
        "SIN2.7\r\n"   // fraction dropped
        "Sst02\r\n"
        "PrNWIPLaser;LPT0\r\n"
        "garbage line\r\n"
        "\r\n");
    // The line "  com1  " is trimmed at both ends, giving key com and value "1".
    EXPECT_EQ(p.PortAsTyped, "1");
    EXPECT_TRUE(p.SupressError_);
    EXPECT_TRUE(p.Autostart_);
    // IdT appears twice, and the second value wins with its inner space kept.
    EXPECT_EQ(p.IdTxt_, "second shop");
    EXPECT_EQ(p.FileNameSuffix_, "suffix");
    EXPECT_TRUE(p.AbortJobOnError_);
    // "SIN2.7" gives 2 because the fraction is dropped, just as "Sst02" gives 2 without its
    // leading zero.
    EXPECT_EQ(p.SignLinesMode, 2);
    EXPECT_EQ(p.SignStCh_, 2);
    // The printer value keeps its ";" and everything after it.
    EXPECT_EQ(p.OutPrnNet_, "WIPLaser;LPT0");
}

TEST(ParamFile, FtpKeysCountOnlyAfterAnFtpSource) {
    // The FTP source comes on the last line, after FTP1 and FTI30, so both lines are ignored and
    // the fields keep their defaults.
    DriverParams before = read("FTP1\r\nFTI30\r\nfinftp:host/in\r\n");
    EXPECT_FALSE(before.FtpUse_);
    EXPECT_EQ(before.FtpInterval_, 0);
    // An FTP source anywhere in the fin list, even after ";" and written as "Ftp:" in mixed case,
    // makes the later FTP and FTI lines count.
    DriverParams after = read("finC:/in/*.txt;Ftp:host/in\r\nFTP1\r\nFTI30\r\n");
    EXPECT_TRUE(after.FtpUse_);
    EXPECT_EQ(after.FtpInterval_, 30);
    DriverParams none = read("fin/in/*.txt\r\nFTP1\r\nFTIxx\r\n");
    EXPECT_FALSE(none.FtpUse_) << "ignored lines are not even checked";
}

TEST(ParamFile, ANonNumberFlagFailsAtItsLineKeepingWhatCameBefore) {
    for (const char* bad : {"dosyes", "SINtwo", "Glo", "AJEmaybe", "Sstxx"}) {
        Status status = success();
        DriverParams p = read(std::string("IdTkept\r\n") + bad + "\r\nsup1\r\n", &status);
        ASSERT_FALSE(status.ok()) << bad;
        EXPECT_NE(status.error().find("line 2"), std::string::npos) << status.error();
        EXPECT_EQ(p.IdTxt_, "kept");
        EXPECT_FALSE(p.SupressError_) << "the read stopped at the bad line";
    }
}

TEST(ParamFile, TheErrorNamesTheFileTheLineAndTheKey) {
    Status status = success();
    read("comcom1\r\nfin/in/*.txt\r\nSst1x\r\n", &status);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find("Param.ini, line 3, key \"Sst\": the value \"1x\" is not a number"),
              std::string::npos)
        << status.error();
}

TEST(ParamFile, BlankCharacterCodesAndIntervalReadAsZero) {
    DriverParams start;
    // Nine in each field shows that a blank value overwrites the start with 0, instead of leaving
    // it or failing.
    start.SignStCh_ = start.SignEndCh_ = start.FtpInterval_ = 9;
    TempDir dir;
    dir.write("Param.ini", "finFTP:host/in\r\nSst\r\nSen  \r\nFTI\r\nsup1\r\n");
    DriverParams p = start;
    ASSERT_TRUE(ReadParamFile(dir / "Param.ini", p).ok());
    EXPECT_TRUE(p.SupressError_) << "the lines after the blank ones are read too";
    for (const int* value : {&p.SignStCh_, &p.SignEndCh_, &p.FtpInterval_}) EXPECT_EQ(*value, 0);
}

// Whatever the parameters window or the main window holds before anything is
// set, the writer's file gives it back to a reader that starts from the same
// defaults.
TEST(ParamFile, TheWriterOfDefaultValuesReadsBackUnchanged) {
    // windowDefaults and a default-built DriverParams are two starting points; each case reads its
    // file from the one its window would start from.
    const DriverParams window = DriverParams::windowDefaults();
    DriverParams ftp = window;
    ftp.FileIn = "FTP:host/in";
    ftp.FtpUse_ = true;
    // The interval is set from text, as the window takes it typed.
    ftp.setFtpInterval("30");
    DriverParams codes = window;
    codes.SignStCh_ = 2;
    codes.SignEndCh_ = 123;
    DriverParams autostart = DriverParams::windowDefaults();
    autostart.Autostart_ = true;
    struct Case {
        const char* name;
        DriverParams written;
        DriverParams readerStart;
    };
    // Each case writes one set of values and reads it back from a start that may differ. Equality
    // means every written field came back and no unwritten field mattered.
    for (const Case& c : {Case{"main window's defaults", DriverParams{}, DriverParams{}},
                          Case{"parameters window's defaults", window, window}, Case{"with an FTP source", ftp, window},
                          Case{"character codes", codes, window}, Case{"automatic start", autostart, window}}) {
        TempDir dir;
        ASSERT_TRUE(WriteParamFile(dir / "Param.ini", c.written).ok()) << c.name;
        DriverParams back = c.readerStart;
        Status status = ReadParamFile(dir / "Param.ini", back);
        ASSERT_TRUE(status.ok()) << c.name << ": " << status.error();
        EXPECT_TRUE(back == c.written) << c.name << ":\n" << dir.read("Param.ini");
    }
}

// The parameters window loads Param.ini and saves it untouched: the file comes
// back as it was, but for what the window shows otherwise (the character
// codes as whole numbers) and the FTP keys without an FTP source.
TEST(ParamFile, ALoadedFileSavedUntouchedComesBackAsItWas) {
    const std::string head = "comcom2\r\nfin";
    const std::string middle =
        "\r\nsup1\r\ndos0\r\nAJE1\r\nFSx.res\r\nGlo0\r\nautostart\r\nElo0\r\nSst%S\r\nSen%E\r\n"
        "PrN/out/a.prn\r\nUpr1\r\nIdT\xCA\xE1\xF4\r\nSep12\r\n4370\r\nBuP/backup/\r\nBuZ1\r\nBuD0\r\nSiF35,35\r\n"
        "SIN2\r\n";
    // Builds a file from one fin value, the Sst and Sen values put in place of %S and %E, and the
    // trailing FTP lines.
    auto file = [&](const std::string& fin, const char* sst, const char* sen, const std::string& ftp) {
        std::string text = head + fin + middle + ftp;
        text.replace(text.find("%S"), 2, sst);
        text.replace(text.find("%E"), 2, sen);
        return text;
    };
    const std::string ftpSource = "FTP:host|u|p|in|a.txt|/tmp/a.txt";
    struct Case {
        const char* name;
        std::string before, after;
    } cases[] = {
        {"as the window writes it", file("/pos/*.txt", "2", "3", "FTP0\r\nFTI5\r\n"),
         file("/pos/*.txt", "2", "3", "FTP0\r\nFTI5\r\n")},
        {"codes of two digits", file("/pos/*.txt", "00", "00", "FTP0\r\nFTI5\r\n"),
         file("/pos/*.txt", "0", "0", "FTP0\r\nFTI5\r\n")},
        {"FTP keys without an FTP source", file("/pos/*.txt", "2", "3", "FTP1\r\nFTI30\r\n"),
         file("/pos/*.txt", "2", "3", "FTP0\r\nFTI5\r\n")},
        {"the interval as typed", file(ftpSource, "2", "3", "FTP1\r\nFTI05\r\n"),
         file(ftpSource, "2", "3", "FTP1\r\nFTI05\r\n")},
        {"a one-digit interval", file(ftpSource, "2", "3", "FTP1\r\nFTI5\r\n"),
         file(ftpSource, "2", "3", "FTP1\r\nFTI5\r\n")},
    };
    // "00" comes back as "0" because the codes are held as whole numbers. FTP1/FTI30 without an
    // FTP source come back as FTP0/FTI5. With a source, the interval is written as typed, so "05"
    // stays "05".
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("Param.ini", c.before);
        DriverParams p = DriverParams::windowDefaults();
        ASSERT_TRUE(ReadParamFile(dir / "Param.ini", p).ok()) << c.name;
        ASSERT_TRUE(WriteParamFile(dir / "Param.ini", p).ok()) << c.name;
        EXPECT_EQ(dir.read("Param.ini"), c.after) << c.name;
    }
}

TEST(ParamFile, BadFilesNeverCrashTheReader) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    Status status = success();
    // (i * 7919) mod 256 with an odd factor covers every byte value; the read may fail but must
    // return.
    read(binary, &status);  // may fail, must not crash
    // One 10 MiB line of "c" matches no key, so it is ignored and the read succeeds.
    read(std::string(10 * 1024 * 1024, 'c'), &status);
    EXPECT_TRUE(status.ok());
    // "sup" with nothing after it is a flag that is not a number, so the read fails.
    read("sup", &status);  // a truncated line
    EXPECT_FALSE(status.ok());

    DriverParams p;
    TempDir dir;
    // A file that does not exist is reported as a failure.
    EXPECT_FALSE(ReadParamFile(dir / "missing.ini", p).ok());
}

TEST(ParamFile, WritesInItsFixedOrderAndReadsBack) {
    TempDir dir;
    DriverParams p = DriverParams::windowDefaults();
    p.FileIn = "/pos/out/*.txt";
    p.OutPrnNet_ = "WIRLaser";
    p.SupressError_ = p.GetLogo_ = p.BackupCreateDel_ = true;
    p.IdTxt_ = "\xCA\xE1\xF4\xDC\xF3\xF4\xE7\xEC\xE1";  // Windows-1253 bytes pass unchanged
    p.SignLinesMode = 1;
    p.FtpUse_ = true;        // no FTP source: written as 0
    p.setFtpInterval("30");  // no FTP source: written as 5
    ASSERT_TRUE(WriteParamFile(dir / "Param.ini", p).ok());
    // The expected text fixes the key order. No autostart line appears because Autostart_ is
    // false, and blank string fields are written as the bare key.
    EXPECT_EQ(dir.read("Param.ini"),
              "comcom1\r\nfin/pos/out/*.txt\r\nsup1\r\ndos0\r\nAJE0\r\nFSx\r\nGlo1\r\nElo0\r\nSst0\r\nSen0\r\n"
              "PrNWIRLaser\r\nUpr0\r\nIdT\xCA\xE1\xF4\xDC\xF3\xF4\xE7\xEC\xE1\r\nSep\r\n4370\r\nBuP\r\nBuZ0\r\nBuD1\r\n"
              "SiF\r\nSIN1\r\nFTP0\r\nFTI5\r\n");

    p.Autostart_ = true;
    // With an FTP source, the real FTP flag and the typed interval 30 are written, and autostart
    // gets its own line right after Glo.
    p.FileIn = "FTP:host/in";
    ASSERT_TRUE(WriteParamFile(dir / "Param.ini", p).ok());
    std::string text = dir.read("Param.ini");
    EXPECT_NE(text.find("Glo1\r\nautostart\r\nElo0"), std::string::npos);
    EXPECT_NE(text.find("FTP1\r\nFTI30\r\n"), std::string::npos);

    DriverParams back;
    ASSERT_TRUE(ReadParamFile(dir / "Param.ini", back).ok());
    // Read back into a default-built DriverParams, every written field matches.
    EXPECT_TRUE(back == p);
}

// What the parameters window saves replaces the old files only once written
// whole: a full disk leaves Param.ini and quondll.ini as they were, and says so.
TEST(ParamFile, AFailedWriteLeavesTheOldFilesWholeAndSaysWhy) {
    TempDir dir;
    DriverParams old = DriverParams::windowDefaults();
    old.OutPrnNet_ = "/tmp/out.prn";
    ASSERT_TRUE(WriteParamFile(dir / "Param.ini", old).ok());
    ASSERT_TRUE(writeSignatureFolderLine(dir / "quondll.ini", "/old/SignFiles").ok());
    const std::string paramBefore = dir.read("Param.ini");
    const std::string iniBefore = dir.read("quondll.ini");

    DriverParams big = old;
    big.FileIn = std::string(100000, 'x');
    const std::string longFolder(100000, 'f');
    // Both writes run under a 100-byte file size limit. The lambda returns true only if each write
    // fails with a non-empty reason, which the expected child result of 1 checks.
    const int child = quon::testing::runWithFileSizeLimit(100, [&] {
        const Status param = WriteParamFile(dir / "Param.ini", big);
        const Status ini = writeSignatureFolderLine(dir / "quondll.ini", longFolder);
        return !param && !param.error().empty() && !ini && !ini.error().empty();
    });
    EXPECT_EQ(child, 1) << "both writes fail, each with its reason";
    EXPECT_EQ(dir.read("Param.ini"), paramBefore);
    EXPECT_EQ(dir.read("quondll.ini"), iniBefore);
}

}  // namespace
}  // namespace quon
