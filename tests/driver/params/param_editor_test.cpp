// The parameters window's work, headless: loading Param.ini and quondll.ini,
// the port probe against the emulated device, the technicians' code and
// saving, with the scripted prompter.

#include "driver/params/param_editor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tuple>

#include "common/codec.h"
#include "common/device/box_settings.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "component/web_update_box.h"
#include "driver/params/param_texts.h"
#include "support/placement_fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;

class ParamEditorTest : public ::testing::Test {
protected:
    ParamEditorTest() {
        componentDir.write("quonports.ini", "com1 = emulated timeout=300 retries=1\r\n");
        componentDir.write("quondll.ini", "/old/SignFiles\r\n");
    }
    ParamEditor editor() {
        return ParamEditor({prompter, [this] { return &box; }, runner, app.path(),
                            [this](const std::string& port) { refreshedWith.push_back(port); }});
    }

    TempDir app, componentDir;
    ScriptedPrompter prompter;
    component::WebUpdateBox box{componentDir.path(), prompter};
    RecordingRunner runner;
    std::vector<std::string> refreshedWith;
};

TEST_F(ParamEditorTest, LoadsTheFilesOverTheWindowsDefaults) {
    app.write("Param.ini", "com1\r\nfin/pos/*.txt\r\nSst00\r\nFTP1\r\nFTI30\r\nPrN/out/a.prn\r\n");
    const ParamWindowValues v = editor().load();
    EXPECT_EQ(v.params.PortAsTyped, "1");
    EXPECT_EQ(v.params.SignStCh_, 0);
    EXPECT_FALSE(v.params.FtpUse_);  // no FTP source: the FTP keys keep their defaults
    EXPECT_EQ(v.params.FtpIntervalAsTyped, "05");
    EXPECT_FALSE(ParamEditor::ftpControlsEnabled(v.params.FileIn));
    EXPECT_TRUE(ParamEditor::ftpControlsEnabled("ftp:host|u|p|in|a|/tmp/a"));
    EXPECT_EQ(v.rootBox, "/old/SignFiles");

    // A line that cannot be read stops the loading: what follows keeps its default.
    app.write("Param.ini", "comcom2\r\nsupX\r\nPrN/out/a.prn\r\n");
    const ParamWindowValues stopped = editor().load();
    EXPECT_EQ(stopped.params.PortAsTyped, "com2");
    EXPECT_EQ(stopped.params.OutPrnNet_, "");
    EXPECT_EQ(stopped.rootBox, "");

    fs::remove(app / "Param.ini");
    EXPECT_TRUE(editor().load().params == DriverParams::windowDefaults());
}

TEST_F(ParamEditorTest, ProbingAPortTellsWhereTheDeviceIsAndGivesTheCaption) {
    auto caption = editor().probe("com1");
    ASSERT_TRUE(caption);
    EXPECT_EQ(*caption, std::string(param_text::kTitleWithSerial) + BoxSerial(box, "com1") + "]");
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0], std::string(param_text::kDeviceFoundOnPort) + "COM1");

    EXPECT_FALSE(editor().probe("com7"));  // no device there: nothing more
    for (const ShownBox& shown : prompter.shown())
        EXPECT_EQ(shown.text.find(param_text::kDeviceFoundOnPort + std::string("COM7")), std::string::npos);
}

TEST_F(ParamEditorTest, OnlyTheTechniciansCodeOpensTheSpecialCharactersFile) {
    struct Case {
        std::optional<std::string> typed;
        bool opens;
    } cases[] = {{std::string(" KRW "), true},
                 {std::string("krw"), true},
                 {std::string("krx"), false},
                 {std::string(""), false},
                 {std::nullopt, false}};
    for (const Case& c : cases) {
        runner.started.clear();
        prompter.type(c.typed);
        editor().openSpecialCharacters();
        EXPECT_EQ(runner.started.size(), c.opens ? 1u : 0u) << c.typed.value_or("(Cancel)");
        if (c.opens) {
            EXPECT_EQ(runner.started[0], "xdg-open " + (componentDir / "escseq.txt").string());
        }
        EXPECT_TRUE(prompter.shown().back().hidden) << "the code is typed without being shown";
    }

    // An installation's own code replaces the delivered one; an empty one does not.
    for (auto [file, typed, opens] :
         {std::tuple{"technician = s3cret\r\n", "s3cret", true}, std::tuple{"technician = s3cret\r\n", "krw", false},
          std::tuple{"technician =\r\n", "krw", true},
          // What is typed is taken in small letters, and so is the code.
          std::tuple{"technician = S3cret\r\n", "S3CRET", true},
          std::tuple{"technician = S3cret\r\n", "s3cret", true}}) {
        app.write("quonCodes.ini", file);
        runner.started.clear();
        prompter.type(std::string(typed));
        editor().openSpecialCharacters();
        EXPECT_EQ(runner.started.size(), opens ? 1u : 0u) << file << " typed " << typed;
    }
}

TEST_F(ParamEditorTest, SavingWritesBothFilesThenTheMainWindowTakesThePort) {
    ParamWindowValues v = editor().load();
    v.params.PortAsTyped = "com1";
    v.rootBox = "/new/SignFiles";
    EXPECT_FALSE(editor().save(v)) << "no outputs";
    EXPECT_EQ(prompter.texts().back(), param_text::kNoOutputs);
    EXPECT_FALSE(fs::exists(app / "Param.ini"));
    EXPECT_EQ(componentDir.read("quondll.ini"), "/old/SignFiles\r\n");
    EXPECT_TRUE(refreshedWith.empty());

    v.params.OutPrnNet_ = "/out/a.prn";
    ASSERT_TRUE(editor().save(v));
    EXPECT_NE(app.read("Param.ini").find("PrN/out/a.prn\r\n"), std::string::npos);
    EXPECT_EQ(componentDir.read("quondll.ini"), "/new/SignFiles\r\n");
    EXPECT_EQ(refreshedWith, std::vector<std::string>{"com1"});
}

// Param.ini holds the FTP sources' passwords: a save never makes it readable
// by others. A new file is the shop group's (0660, under the programs'
// umask); one there keeps the mode the administrator gave it.
TEST_F(ParamEditorTest, SavingNeverLetsOthersReadThePasswordsOfTheFtpSources) {
    const mode_t previous = ::umask(022);
    useShopFileModes();
    ParamWindowValues v = editor().load();
    v.params.FileIn = "ftp:host|user|secret|in|a.txt|/tmp/a.txt";
    v.params.OutPrnNet_ = "/out/a.prn";
    ASSERT_TRUE(editor().save(v));
    auto modeOf = [](const fs::path& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    EXPECT_EQ(modeOf(app / "Param.ini"), 0660u);
    ::chmod((app / "Param.ini").c_str(), 0640);
    ::chmod((componentDir / "quondll.ini").c_str(), 0600);
    ASSERT_TRUE(editor().save(v));
    EXPECT_EQ(modeOf(app / "Param.ini"), 0640u);
    EXPECT_EQ(modeOf(componentDir / "quondll.ini"), 0600u);
    ::umask(previous);
}

}  // namespace
}  // namespace quon::testing
