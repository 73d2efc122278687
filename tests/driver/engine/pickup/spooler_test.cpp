#include "driver/engine/pickup/spooler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/process_runner.h"
#include "common/wildcard.h"
#include "driver/engine/pickup/file_ready.h"
#include "driver/engine/pickup/spool_folder.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::TempDir;

constexpr const char* kSerial = "ABC12345678";

class SpoolerTest : public ::testing::Test {
protected:
    SpoolerTest() : clock_(LocalTime{2026, 12, 12, 14, 30, 5, 123}) {
        drv_.SerialNumber_ = kSerial;
    }

    std::vector<std::string> pass(std::size_t pieceSize = 499'999) {
        return Spooler({drv_, clock_, runner_, dir_.path(), pieceSize});
    }
    std::vector<std::string> spooled() const { return listFiles(spoolFolder(dir_.path()), "*"); }
    std::string job(const std::string& name) const { return dir_.read("BBox/Spool/" + name); }
    std::string in(const std::string& name) const { return (dir_ / name).string(); }

    TempDir dir_;
    DriverState drv_;
    FixedClock clock_;
    PosixProcessRunner runner_;
};

TEST_F(SpoolerTest, SourcesInListOrderWithTheirPrinterIndex) {
    dir_.write("pos1/inv001.txt", "first");
    dir_.write("pos2/doc.txt", "second");
    drv_.FileIn = in("pos1/inv*.txt") + ";" + in("pos2/doc.txt");

    drv_.OutPrnNet_ = "LPT0";  // fewer outputs than sources: every index is 0
    EXPECT_EQ(pass(), std::vector<std::string>{"ABC12345678143005" "00" "143005123"});
    EXPECT_EQ(job("ABC1234567814300500143005123"), "first");
    EXPECT_FALSE(fs::exists(dir_ / "pos1/inv001.txt"));

    clock_.set({2026, 12, 12, 14, 30, 6, 7});
    EXPECT_EQ(pass(), std::vector<std::string>{"ABC1234567814300600143006007"});

    dir_.write("pos2/doc.txt", "third");
    drv_.OutPrnNet_ = "LPT0;WIRLaser";
    clock_.set({2026, 12, 12, 14, 30, 7, 0});
    EXPECT_EQ(pass(), std::vector<std::string>{"ABC1234567814300701143007000"});
    EXPECT_TRUE(pass().empty()) << "nothing left";
}

TEST_F(SpoolerTest, ReissueFileIsTakenFirstWithItsCode) {
    dir_.write("out/inv.txt", "plain");
    dir_.write("out/inv.txt.reIssue", "copy again");
    drv_.FileIn = in("out/inv.txt");
    EXPECT_EQ(pass(), std::vector<std::string>{"ABC1234567800009900143005123"});
    EXPECT_EQ(job("ABC1234567800009900143005123"), "copy again");
    EXPECT_TRUE(fs::exists(dir_ / "out/inv.txt"));
}

TEST_F(SpoolerTest, UnfinishedSourcesStay) {
    dir_.write("out/empty.txt", "");
    drv_.FileIn = in("out/empty.txt");
    EXPECT_TRUE(pass().empty());
    EXPECT_TRUE(fs::exists(dir_ / "out/empty.txt"));

    // Held open for writing by its writer, then locked by another program.
    dir_.write("out/busy.txt", "half");
    drv_.FileIn = in("out/busy.txt");
    for (std::string holder : {"exec 3>>\"$0\"; echo > \"$0.up\"; sleep 30", "exec flock \"$0\" sh -c 'echo > \"$0.up\"; sleep 30' \"$0\""}) {
        fs::remove(in("out/busy.txt.up"));
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            ::execl("/bin/sh", "sh", "-c", holder.c_str(), in("out/busy.txt").c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 200 && !fs::exists(in("out/busy.txt.up")); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string path = in("out/busy.txt");
        EXPECT_FALSE(IsFileReady(path)) << holder;
        EXPECT_TRUE(pass().empty()) << holder;
        ::kill(-pid, SIGKILL);  // the holder and whatever it started
        ::waitpid(pid, nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(pass().size(), 1u) << "taken once its writer is gone";
}

TEST_F(SpoolerTest, SeparatorSplitsIntoNumberedJobs) {
    drv_.FileIn = in("out/day.txt");
    drv_.TxtSeperator_ = "12";
    dir_.write("out/day.txt", "one\fTWO\f\fthree\f");
    auto jobs = pass();
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0], "ABC1234567814300500" "143005123" "00001");
    EXPECT_EQ(jobs[3].substr(28), "00004");
    EXPECT_EQ(job(jobs[0]), "one");
    EXPECT_EQ(job(jobs[1]), "TWO");
    EXPECT_EQ(job(jobs[2]), "") << "two separators in a row";
    EXPECT_EQ(job(jobs[3]), "three");
    EXPECT_FALSE(fs::exists(dir_ / "out/day.txt"));

    // A separator and a document across piece boundaries stay whole.
    drv_.TxtSeperator_ = "<,E,N,D,>";
    dir_.write("out/day.txt", "first document<END>second document, longer<END>third");
    jobs = pass(7);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(job(jobs[0]), "first document");
    EXPECT_EQ(job(jobs[1]), "second document, longer");
    EXPECT_EQ(job(jobs[2]), "third");
}

TEST_F(SpoolerTest, HookRunsFirstAndWinToDosConversion) {
    dir_.write("out.d/inv.txt", "\xC1\xE1 ");
    dir_.write("out.d/inv.bat", "printf 'hooked' >> \"$(dirname \"$0\")/inv.txt\"\n");
    drv_.FileIn = in("out.d/inv.txt");
    drv_.Cnv2437_ = true;
    auto jobs = pass();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(job(jobs[0]), "\x80\x98 hooked");
}

TEST_F(SpoolerTest, AnInterruptedPassIsUndoneOrFinished) {
    dir_.write("out/inv.txt", "doc");
    drv_.FileIn = in("out/inv.txt");
    // Stopped while staging: the staged half goes, the source stays and is taken.
    dir_.write("BBox/Staging/ABC1234567814300500143005000", "do");
    auto jobs = pass();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(spooled(), jobs);
    EXPECT_EQ(job(jobs[0]), "doc");

    // Stopped after the commit note: the job goes in and the source goes away.
    dir_.write("out/inv.txt", "doc2");
    dir_.write("BBox/Staging/ABC1234567814300600143006000", "doc2");
    dir_.write("BBox/Staging/commit", in("out/inv.txt") + "\n");
    drv_.FileIn = in("nothing/here.txt");
    EXPECT_TRUE(pass().empty());
    EXPECT_EQ(job("ABC1234567814300600143006000"), "doc2");
    EXPECT_FALSE(fs::exists(dir_ / "out/inv.txt"));
    EXPECT_EQ(listFiles(dir_ / "BBox/Staging").size(), 0u);
}

TEST(JobName, FieldsAndKinds) {
    struct Case { const char* name; const char* code; int index; bool copy, special, web; };
    const Case cases[] = {
        {"ABC1234567814300500143005123", "143005", 0, false, false, false},
        {"ABC1234567800000101", "000001", 1, true, true, false},
        {"ABC123456780000050A", "000005", 10, true, true, false},
        {"ABC1234567800000600", "000006", 0, false, false, false},
        {"ABC1234567800009902143005123", "000099", 2, false, true, false},
        {"web123", "", 0, false, false, true},
    };
    for (const auto& c : cases) {
        JobName j = JobName::parse(c.name);
        EXPECT_EQ(j.jobCode, c.code) << c.name;
        EXPECT_EQ(j.printerIndex, c.index) << c.name;
        EXPECT_EQ(j.isCopy(), c.copy) << c.name;
        EXPECT_EQ(j.isSpecial(), c.special) << c.name;
        EXPECT_EQ(j.isWeb(), c.web) << c.name;
    }
    EXPECT_EQ(historyFolderOf("/data/eafdss/$/;x"), "/data/eafdss/History/");
    EXPECT_EQ(historyFolderOf("/data/eafdss/"), "/data/eafdss/History/");
    EXPECT_EQ(historyFolderOf(""), "History/");
    EXPECT_EQ(buildSeparator("12"), "\f");
    EXPECT_EQ(buildSeparator("13,10,END,300"), "\r\nEND");
}

}  // namespace
}  // namespace quon
