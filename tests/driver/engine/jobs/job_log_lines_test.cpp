// Every spool job that ends leaves one line in the job log of the App folder,
// whatever its end; a job kept for a later tick has not ended. A log that
// cannot be written changes nothing of the job.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "common/job_log.h"
#include "common/number_text.h"
#include "driver/engine/jobs/engine_fixture.h"
#include "driver/engine/jobs/signing_job.h"
#include "support/undeletable_folder.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::EngineTest;

const std::string kInvoice = "INVOICE 17\r\nTotal      12,50\r\n";
const std::string kEmulatedNote = std::string("; ") + signing_text::kEmulatedDeviceLogged;

class JobLogLines : public EngineTest {
protected:
    JobLogLines() { drv.FileIn = "/srv/in/*.txt"; }
    fs::path logFile() const { return programDir / kJobLogName; }
    std::vector<std::string> logLines() const { return splitLines(ReadWholeFile(logFile())); }
};

TEST_F(JobLogLines, EachEndedJobLeavesOneLineWithItsCodeAndCounterOrError) {
    struct Case {
        const char* what;
        std::function<std::string()> spoolJob;  // the job's name
        std::int16_t code;
    };
    const Case cases[] = {
        {"signed", [&] { return spool(kInvoice, "143005"); }, 0},
        {"refused by the device",
         [&] {
             device().refuseNextDocument();
             return spool(kInvoice, "143006");
         },
         kDocumentRefused},
        {"too large, set aside",
         [&] {
             const std::string huge = spool("", "143007");
             fs::resize_file(spoolFolder(drive.path()) / huge, kMaxDocumentBytes + 1);
             return huge;
         },
         kDocumentTooLarge},
    };
    drv.SupressError_ = true;
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string job = c.spoolJob();
        engine->ExecuteAll();
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), before + 1) << ReadWholeFile(logFile());
        before = lines.size();

        const auto answer = splitLines(result());
        ASSERT_GE(answer.size(), 2u) << result();
        ASSERT_EQ(answer[0], printNumber(c.code));
        // The counter of a signature, the text of an error, as the result file says them.
        const std::string detail = c.code == 0 ? answer[1].substr(46, 8) + kEmulatedNote : win1253ToUtf8(answer[1]);
        const std::string tail = " | folder /srv/in/*.txt | " + job + " | " + std::to_string(c.code) + " | " + detail;
        ASSERT_GT(lines.back().size(), tail.size());
        EXPECT_EQ(lines.back().substr(lines.back().size() - tail.size()), tail);
        EXPECT_EQ(lines.back().size() - tail.size(), std::string("2026-12-13 16:45:02").size());
    }
}

TEST_F(JobLogLines, AJobSpooledFromAnFtpSourceIsLoggedWithoutItsPassword) {
    drv.FileIn = "/srv/in/*.txt;FTP:ftp.example.gr|shop|pw-secret-17|in|inv.txt|/tmp/inv.txt";
    drv.OutPrnNet_ += ";" + drv.OutPrnNet_;
    const std::string job = spool(kInvoice, "143005", 1);
    engine->ExecuteAll();
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" | FTP source 2 | " + job + " | 0 | "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("pw-secret-17"), std::string::npos) << lines[0];
}

TEST_F(JobLogLines, AJobKeptForALaterTickLeavesNoLineUntilItEnds) {
    const fs::path history = fs::path(historyFolder()).parent_path();  // ".../History/" -> ".../History"
    fs::remove_all(history);
    fs::create_directories(history.parent_path());
    std::ofstream(history) << "";  // a file stands where the folder goes: the job is kept
    const std::string job = spool(kInvoice);
    engine->jobTick();
    ASSERT_EQ(spooled(), std::vector<std::string>{job});
    EXPECT_TRUE(logLines().empty()) << ReadWholeFile(logFile());

    fs::remove(history);
    engine->jobTick();
    ASSERT_TRUE(spooled().empty());
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u) << ReadWholeFile(logFile());
    const std::string counter = splitLines(result()).at(1).substr(46, 8);
    EXPECT_TRUE(lines[0].ends_with(" | " + job + " | 0 | " + counter + kEmulatedNote)) << lines[0];
}

// The fixture's device is the one the component hosts: its signatures are no
// fiscal ones, and the status window, the job log and the log say so for as
// long as it signs. A signature of another device takes the notice away.
TEST_F(JobLogLines, ASignatureOfTheEmulatedDeviceSaysItIsNoFiscalOne) {
    ::testing::internal::CaptureStderr();
    spool(kInvoice, "143005");
    engine->ExecuteAll();
    spool(kInvoice, "143006");
    engine->ExecuteAll();
    const std::string log = ::testing::internal::GetCapturedStderr();
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_TRUE(line.ends_with(kEmulatedNote)) << line;
    EXPECT_EQ(view.deviceNotice, std::string(signing_text::kEmulatedDeviceNotice) + "com1");
    const std::string told = "port com1: signed on the emulated device";
    ASSERT_NE(log.find(told), std::string::npos) << log;
    EXPECT_EQ(log.find(told, log.find(told) + 1), std::string::npos) << "told when signing turns to it: " << log;

    // The same device model put on the port as a device of its own.
    box->attachDevice("com1", box->emulatedDevice("com1"));
    spool(kInvoice, "143007");
    engine->ExecuteAll();
    ASSERT_EQ(logLines().size(), 3u);
    EXPECT_FALSE(logLines().back().ends_with(kEmulatedNote)) << logLines().back();
    EXPECT_EQ(view.deviceNotice, "");
}

TEST_F(JobLogLines, ALogThatCannotBeWrittenLeavesTheJobsResultUnchanged) {
    testing::UndeletableFolder readOnly(programDir.path());
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    const long long before = totalCounter();
    spool(kInvoice);
    engine->ExecuteAll();

    EXPECT_TRUE(spooled().empty());
    EXPECT_EQ(totalCounter(), before + 1);
    const auto answer = splitLines(result());
    ASSERT_EQ(answer.size(), 3u) << result();
    EXPECT_EQ(answer[0], " 0 ");
    EXPECT_EQ(drv.ResultCommand, 0);
    EXPECT_FALSE(fs::exists(logFile()));
}

}  // namespace
}  // namespace quon
