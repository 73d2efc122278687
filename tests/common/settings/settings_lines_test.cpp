// Settings files as people edit them: saved with a UTF-8 byte-order mark, or
// with lines a reader cannot use, which it names by file and line.
#include "common/settings/settings_lines.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/codec.h"
#include "common/settings/cls_prop.h"
#include "common/settings/param_file.h"
#include "common/settings/quondll_ini.h"
#include "common/settings/service_codes.h"
#include "common/settings/window_options.h"
#include "common/text_file.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::TempDir;

const std::string kBom = "\xEF\xBB\xBF";

TEST(SettingsLines, AByteOrderMarkIsSkippedAndWhatFollowsIsUtf8) {
    const std::string greekUtf8 = "IdTΚατάστημα";
    struct Case {
        const char* what;
        std::string bytes;
        SettingsText text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no mark: bytes as they are",
         "comcom2\r\n" + utf8ToWin1253(greekUtf8) + "\r\n",
         SettingsText::Windows1253,
         {"comcom2", utf8ToWin1253(greekUtf8)}},
        {"a mark: UTF-8 to Windows-1253",
         kBom + "comcom2\r\n" + greekUtf8 + "\r\n",
         SettingsText::Windows1253,
         {"comcom2", utf8ToWin1253(greekUtf8)}},
        {"a letter Windows-1253 lacks: kept as UTF-8",
         kBom + "fin/home/josé/in/*.txt\n",
         SettingsText::Windows1253,
         {"fin/home/josé/in/*.txt"}},
        {"a file-system file only loses the mark",
         kBom + "com1 = serial:/dev/Συσκευή\r\n",
         SettingsText::FileSystem,
         {"com1 = serial:/dev/Συσκευή"}},
        {"a mark alone", kBom, SettingsText::Windows1253, {}},
        {"a mark further on is text", "a\r\n" + kBom + "b", SettingsText::FileSystem, {"a", kBom + "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(settingsLines(c.bytes, c.text), c.lines) << c.what;
}

// Every settings reader of the programs takes the first line of a file an
// editor saved with a mark as it takes it without one.
TEST(SettingsLines, EveryReaderTakesTheFirstLineAfterAByteOrderMark) {
    struct Case {
        const char* file;
        std::string firstLines;  // UTF-8: after the mark as they are, without it in the file's own code
        SettingsText text;
        std::function<std::string(const fs::path&)> read;  // what the reader took from it
        std::string expected;
    };
    const Case cases[] = {
        {kParamFileName, "comcom2\r\nIdTΚατάστημα\r\n", SettingsText::Windows1253,
         [](const fs::path& dir) {
             DriverParams p;
             EXPECT_TRUE(ReadParamFile(dir / kParamFileName, p).ok());
             return p.PortAsTyped + "|" + win1253ToUtf8(p.IdTxt_);
         },
         "com2|Κατάστημα"},
        {kParam2FileName, "[taxEKeep]=True\r\n[eMailTitle]=Αποδείξεις\r\n", SettingsText::Windows1253,
         [](const fs::path& dir) {
             clsProp p = loadParam2(dir);
             return std::string(p.createTaxFiles ? "kept" : "not kept") + "|" + win1253ToUtf8(p.eMailTitle);
         },
         "kept|Αποδείξεις"},
        {kQuondllIniName, "/srv/Υπογραφές/\r\n", SettingsText::FileSystem,
         [](const fs::path& dir) { return readSignatureFolderLine(dir / kQuondllIniName).value(); }, "/srv/Υπογραφές/"},
        {kWindowOptionsFileName, "0formCancel = True\r\n", SettingsText::Windows1253,
         [](const fs::path& dir) {
             WindowOptionsTable table{};
             EXPECT_EQ(loadOptions(dir, table), 0);
             return std::string(table[0].formCancel ? "no close box" : "close box");
         },
         "no close box"},
        {kServiceCodesFileName, "technician = tx-1\r\n", SettingsText::Windows1253,
         [](const fs::path& dir) { return loadServiceCodes(dir).technician; }, "tx-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        dir.write(c.file, c.text == SettingsText::Windows1253 ? utf8ToWin1253(c.firstLines) : c.firstLines);
        ASSERT_EQ(c.read(dir.path()), c.expected) << "without the mark";
        dir.write(c.file, kBom + c.firstLines);
        EXPECT_EQ(c.read(dir.path()), c.expected) << "with the mark";
    }
}

// A line no key takes is named by the file's path and the line's number, in
// the log once while the file stays the same, and to the caller.
TEST(SettingsLines, ALineAReaderCannotUseIsNamedByFileAndLineOnce) {
    TempDir dir;
    const fs::path file = dir.write(kParamFileName,
                                    "comcom1\r\nSup1\r\n\r\nfinFTP:h|u|secret|in|*|/in\r\nFin"
                                    "FTP:h|u|secret|in|*|/in\r\nautostart\r\n");
    auto readLogged = [&](std::vector<std::string>& unusable) {
        ::testing::internal::CaptureStderr();
        DriverParams p;
        EXPECT_TRUE(ReadParamFile(file, p, &unusable).ok());
        return ::testing::internal::GetCapturedStderr();
    };
    std::vector<std::string> unusable;
    const std::string log = readLogged(unusable);
    const std::vector<std::string> expected = {
        file.string() + ", line 2: \"Sup\" is no key of the file; the line is ignored",
        file.string() + ", line 5: \"Fin\" is no key of the file; the line is ignored"};
    EXPECT_EQ(unusable, expected);
    for (const std::string& line : expected) EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << "a source's password never goes to the log";

    EXPECT_EQ(readLogged(unusable), "") << "read again unchanged: nothing new to tell";
    EXPECT_EQ(unusable, expected);

    dir.write(kParamFileName, "comcom1\r\nSIN0\r\nxyz1\r\n");
    EXPECT_NE(readLogged(unusable).find(file.string() + ", line 3: \"xyz\""), std::string::npos) << "a new problem";
}

}  // namespace
}  // namespace quon
