/*
 * Exercises the spooler, which on each pass takes a source named in FileIn (a ';' list, wildcards
 * allowed), runs its hook, splits it at the separator, converts it if asked and moves the result
 * into the spool folder under a job name. The fixture drives passes with a fixed clock that it
 * moves by hand. A pass runs either without memory or with a PickupMemory that carries what was
 * seen from one pass to the next, so a source is taken only once it has stayed unchanged for the
 * settle time. Whatever the spooler has to tell the operator is collected in told_. Staging goes
 * through BBox/Staging with a commit note, so a pass cut short is either undone or finished by the
 * next one.
 */
#include "driver/engine/pickup/spooler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/device/box_folders.h"
#include "common/number_text.h"
#include "common/process_runner.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/engine/pickup/file_ready.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/greek/greek437g.h"
#include "support/temp_dir.h"
#include "support/undeletable_folder.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quon::testing::TempDir;
using quon::testing::UndeletableFolder;

constexpr const char* kSerial = "ABC12345678";

class SpoolerTest : public ::testing::Test {
protected:
    SpoolerTest() : clock_(LocalTime{2026, 12, 12, 14, 30, 5, 123}) { drv_.SerialNumber_ = kSerial; }

    // One pass on its own, as a caller without memory makes it.
    std::vector<std::string> pass(std::size_t pieceSize = 499'999) {
        // A null memory means the pass judges readiness by itself; pieceSize sets how many bytes
        // of a source are read at a time, which the splitting tests shrink.
        return Spooler({drv_, clock_, runner_, dir_.path(), pieceSize, nullptr, tell(), hookLimit_});
    }
    // A pass of an engine, which remembers what it saw between passes.
    std::vector<std::string> watchedPass(PickupMemory& memory) {
        return Spooler({drv_, clock_, runner_, dir_.path(), 499'999, &memory, tell(), hookLimit_});
    }
    std::vector<std::string> watchedPass() { return watchedPass(memory_); }
    // Passes until the sources have stayed the same for the settle time.
    std::vector<std::string> settledPass(PickupMemory& memory) {
        // If the first pass takes nothing, the clock moves on by the settle time and one more pass
        // runs with the same memory; two passes are enough only when nothing changes in between.
        auto jobs = watchedPass(memory);
        if (!jobs.empty()) return jobs;
        advance(kSettleTime);
        return watchedPass(memory);
    }
    std::vector<std::string> settledPass() { return settledPass(memory_); }

    void advance(std::chrono::milliseconds span) {
        LocalTime t = clock_.now();
        // Turns the time into milliseconds since midnight, adds the span and splits it back; e.g.
        // 23:59:59.900 plus 200ms gives 86400100, which is 00:00:00.100. The date is left as it
        // is, so a span past midnight wraps only the hour.
        long long ms = ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond + span.count();
        t.millisecond = static_cast<int>(ms % 1000);
        t.second = static_cast<int>(ms / 1000 % 60);
        t.minute = static_cast<int>(ms / 60'000 % 60);
        t.hour = static_cast<int>(ms / 3'600'000 % 24);
        clock_.set(t);
    }
    // Each message is appended to told_ in order, so a test can check both what the operator was
    // told and how often.
    std::function<void(const std::string&)> tell() {
        return [this](const std::string& text) { told_.push_back(text); };
    }

    std::vector<std::string> spooled() const { return listFiles(spoolFolder(dir_.path()), "*"); }
    // Reads the job's content in the spool folder, as staged and committed, not the source.
    std::string job(const std::string& name) const { return dir_.read("BBox/Spool/" + name); }
    std::string in(const std::string& name) const { return (dir_ / name).string(); }

    TempDir dir_;
    DriverState drv_;
    FixedClock clock_;
    PosixProcessRunner runner_;
    PickupMemory memory_;
    // Passed into each pass, so a test that lowers it before calling pass() sets how long a hook
    // may run.
    std::chrono::milliseconds hookLimit_ = kHookTimeLimit;
    std::vector<std::string> told_;
};

TEST_F(SpoolerTest, SourcesInListOrderWithTheirPrinterIndex) {
    dir_.write("pos1/inv001.txt", "first");
    dir_.write("pos2/doc.txt", "second");
    drv_.FileIn = in("pos1/inv*.txt") + ";" + in("pos2/doc.txt");

    drv_.OutPrnNet_ = "LPT0";  // fewer outputs than sources: every index is 0
    // The name is the serial, job code 143005 from the clock's hour, minute and second, printer
    // index 00, and the 9-digit stamp 143005123 with milliseconds; only the first source is taken
    // in this pass.
    EXPECT_EQ(pass(), std::vector<std::string>{"ABC12345678143005"
                                               "00"
                                               "143005123"});
    EXPECT_EQ(job("ABC1234567814300500143005123"), "first");
    EXPECT_FALSE(fs::exists(dir_ / "pos1/inv001.txt"));

    clock_.set({2026, 12, 12, 14, 30, 6, 7});
    // The second source waits for the next pass, at 14:30:06.007, which gives code 143006 and
    // stamp 143006007.
    EXPECT_EQ(pass(), std::vector<std::string>{"ABC1234567814300600143006007"});

    dir_.write("pos2/doc.txt", "third");
    // With two outputs the second source now gets index 01, as the name checked below shows.
    drv_.OutPrnNet_ = "LPT0;WIRLaser";
    clock_.set({2026, 12, 12, 14, 30, 7, 0});
    EXPECT_EQ(pass(), std::vector<std::string>{"ABC1234567814300701143007000"});
    EXPECT_TRUE(pass().empty()) << "nothing left";
}

TEST_F(SpoolerTest, ReissueFileIsTakenFirstWithItsCode) {
    dir_.write("out/inv.txt", "plain");
    dir_.write("out/inv.txt.reIssue", "copy again");
    drv_.FileIn = in("out/inv.txt");
    // The .reIssue file beside the source wins, and its job takes code 000099 instead of one from
    // the clock; the plain source is left where it is.
    EXPECT_EQ(pass(), std::vector<std::string>{"ABC1234567800009900143005123"});
    EXPECT_EQ(job("ABC1234567800009900143005123"), "copy again");
    EXPECT_TRUE(fs::exists(dir_ / "out/inv.txt"));
}

TEST_F(SpoolerTest, UnfinishedSourcesStay) {
    // An empty file counts as not yet written and is neither taken nor deleted.
    dir_.write("out/empty.txt", "");
    drv_.FileIn = in("out/empty.txt");
    EXPECT_TRUE(pass().empty());
    EXPECT_TRUE(fs::exists(dir_ / "out/empty.txt"));

    // Held open for writing by its writer, then locked by another program.
    dir_.write("out/busy.txt", "half");
    drv_.FileIn = in("out/busy.txt");
    // The first holder keeps the file open for appending on descriptor 3, and the second holds a
    // flock on it; each writes a .up marker once it holds the file, then sleeps.
    for (std::string holder : {"exec 3>>\"$0\"; echo > \"$0.up\"; sleep 30",
                               "exec flock \"$0\" sh -c 'echo > \"$0.up\"; sleep 30' \"$0\""}) {
        fs::remove(in("out/busy.txt.up"));
        // The child becomes its own process group leader, so one kill on the negative pid also
        // ends the sleep it starts.
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            ::execl("/bin/sh", "sh", "-c", holder.c_str(), in("out/busy.txt").c_str(), nullptr);
            ::_exit(127);
        }
        // Waits up to 200 times 10ms for the marker, so the checks below run only while the file
        // is held.
        for (int i = 0; i < 200 && !fs::exists(in("out/busy.txt.up")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string path = in("out/busy.txt");
        EXPECT_FALSE(IsFileReady(path)) << holder;
        EXPECT_TRUE(pass().empty()) << holder;
        ::kill(-pid, SIGKILL);  // the holder and whatever it started
        ::waitpid(pid, nullptr, 0);
        // Gives the killed holder time to let go of the file before the next round or the final
        // pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(pass().size(), 1u) << "taken once its writer is gone";
}

TEST_F(SpoolerTest, SeparatorSplitsIntoNumberedJobs) {
    drv_.FileIn = in("out/day.txt");
    drv_.TxtSeperator_ = "12";
    dir_.write("out/day.txt", "one\fTWO\f\fthree\f");
    auto jobs = pass();
    // Each \f ends a piece: 1 is "one", 2 is "TWO", 3 is empty and 4 is "three". The empty piece
    // is dropped, and the trailing separator starts no fifth piece.
    ASSERT_EQ(jobs.size(), 3u) << "two separators in a row: an empty piece, not spooled";
    // Characters 0 to 27 are the serial, code, index and stamp as in the first test; from 28 on
    // comes the five-digit piece number.
    EXPECT_EQ(jobs[0],
              "ABC1234567814300500"
              "143005123"
              "00001");
    EXPECT_EQ(jobs[1].substr(28), "00002");
    EXPECT_EQ(jobs[2].substr(28), "00004") << "the pieces after an empty one keep their numbers";
    EXPECT_EQ(job(jobs[0]), "one");
    EXPECT_EQ(job(jobs[1]), "TWO");
    EXPECT_EQ(job(jobs[2]), "three");
    EXPECT_EQ(spooled(), jobs);
    EXPECT_FALSE(fs::exists(dir_ / "out/day.txt"));

    // A separator and a document across piece boundaries stay whole.
    drv_.TxtSeperator_ = "<,E,N,D,>";
    dir_.write("out/day.txt", "first document<END>second document, longer<END>third");
    // Pieces of 7 bytes cut both the five-byte separator and the documents, so the split must
    // carry a partial match from one piece to the next.
    jobs = pass(7);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(job(jobs[0]), "first document");
    EXPECT_EQ(job(jobs[1]), "second document, longer");
    EXPECT_EQ(job(jobs[2]), "third");
}

// Read in pieces of any size, a source splits into the same documents, with
// the same numbers, as read whole: separators across the boundary of two
// pieces, at the start or end of a piece, one overlapping itself.
TEST_F(SpoolerTest, PiecesOfAnySizeSplitAsTheWhole) {
    drv_.FileIn = in("out/day.txt");
    // With "a,a,b" the separator is "aab", so in "aaab" the match starts only at the second a; in
    // the first case "<EN" begins a false match that the real "<END>" overlaps.
    const struct {
        const char* setting;
        std::string source;
    } cases[] = {
        {"<,E,N,D,>", "first<END>second, longer<EN<END><END>third<E"},
        {"a,a,b", "aaab aab aaaab aabaab xa"},
        {"12", "\fone\f\ftwo\f"},
    };
    for (const auto& c : cases) {
        drv_.TxtSeperator_ = c.setting;
        const auto splitWith = [&](std::size_t pieceSize) {
            // Empties the spool and rewrites the source before each split, since a pass deletes
            // it; each document is reduced to its piece number and content, so only numbering and
            // text are compared.
            for (const std::string& name : spooled()) fs::remove(spoolFolder(dir_.path()) / name);
            dir_.write("out/day.txt", c.source);
            std::vector<std::string> documents;
            for (const std::string& name : pass(pieceSize)) documents.push_back(name.substr(28) + "=" + job(name));
            return documents;
        };
        const auto whole = splitWith(499'999);
        ASSERT_FALSE(whole.empty()) << c.setting;
        // Tries every piece size from 1 up to one past the source length, the last reading the
        // source whole in one piece.
        for (std::size_t size = 1; size <= c.source.size() + 1; ++size)
            EXPECT_EQ(splitWith(size), whole) << c.setting << ", pieces of " << size;
    }
}

TEST_F(SpoolerTest, HookRunsFirstAndWinToDosConversion) {
    dir_.write("out.d/inv.txt", "\xC1\xE1 ");
    // The hook has the source's name with .bat and appends to the source; the job holds that
    // appended text, so the hook runs before the source is read.
    dir_.write("out.d/inv.bat", "printf 'hooked' >> \"$(dirname \"$0\")/inv.txt\"\n");
    drv_.FileIn = in("out.d/inv.txt");
    drv_.Cnv2437_ = true;
    auto jobs = pass();
    ASSERT_EQ(jobs.size(), 1u);
    // Only the source's two bytes are converted; the space and the hook's ASCII text come through
    // unchanged.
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
    // The commit note lists the source path; the next pass carries it out even though FileIn now
    // names nothing that exists.
    dir_.write("BBox/Staging/commit", in("out/inv.txt") + "\n");
    drv_.FileIn = in("nothing/here.txt");
    EXPECT_TRUE(pass().empty());
    EXPECT_EQ(job("ABC1234567814300600143006000"), "doc2");
    EXPECT_FALSE(fs::exists(dir_ / "out/inv.txt"));
    EXPECT_EQ(listFiles(dir_ / "BBox/Staging").size(), 0u);
}

TEST_F(SpoolerTest, AnUndeletableSourceIsTakenOnceWhileItStaysTheSame) {
    dir_.write("locked/inv.txt", "one document");
    drv_.FileIn = in("locked/inv.txt");
    UndeletableFolder locked(dir_ / "locked");
    if (!locked.ok()) GTEST_SKIP() << locked.why();

    // The folder refuses deletion, so the source is copied into the spool and stays in place, and
    // the operator is told once, with its path.
    auto jobs = settledPass();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(job(jobs[0]), "one document");
    EXPECT_TRUE(fs::exists(in("locked/inv.txt")));
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_NE(told_[0].find(in("locked/inv.txt")), std::string::npos) << told_[0];
    EXPECT_NE(told_[0].find("δεν μπορεί να διαγραφεί"), std::string::npos) << told_[0];

    for (int i = 0; i < 3; ++i) {
        advance(kSettleTime);
        EXPECT_TRUE(watchedPass().empty()) << "taken again at pass " << i;
    }
    // A fresh PickupMemory stands for a restarted engine; getting no second job shows that the
    // spooler knows the source was taken without that memory.
    PickupMemory afterRestart;
    EXPECT_TRUE(settledPass(afterRestart).empty()) << "taken again after a restart";
    EXPECT_EQ(spooled().size(), 1u);
    EXPECT_EQ(told_.size(), 1u);

    // Changed: a new document, taken once in its turn.
    ASSERT_TRUE(writeFile(in("locked/inv.txt"), "another document").ok());
    advance(100ms);
    jobs = settledPass();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(job(jobs[0]), "another document");
    advance(kSettleTime);
    EXPECT_TRUE(watchedPass().empty());
    EXPECT_EQ(spooled().size(), 2u);
    // Nothing is left behind in staging after these passes.
    EXPECT_TRUE(listFiles(dir_ / "BBox/Staging").empty());
}

TEST_F(SpoolerTest, AnUndeletableSourceDoesNotHideTheOthersOfItsFolder) {
    dir_.write("locked/a.txt", "kept");
    dir_.write("locked/b.txt", "next");
    drv_.FileIn = in("locked/*.txt");
    UndeletableFolder locked(dir_ / "locked");
    if (!locked.ok()) GTEST_SKIP() << locked.why();
    // One source per pass: a.txt comes first, b.txt at the next pass, and the undeletable a.txt is
    // not taken again after that.
    auto first = settledPass();
    advance(kSettleTime);
    auto second = watchedPass();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(job(first[0]), "kept");
    EXPECT_EQ(job(second[0]), "next");
    advance(kSettleTime);
    EXPECT_TRUE(watchedPass().empty());
}

TEST_F(SpoolerTest, OnlyAHookNobodyElseCanChangeRuns) {
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
        bool runs;
    };
    // Without root, the case of another owner is skipped, since chown to another uid would fail.
    const uid_t me = ::geteuid();
    const Case cases[] = {
        {"the driver's own", 0644, me, true},       {"the driver's own, executable", 0755, me, true},
        {"writable by its group", 0664, me, false}, {"writable by anyone", 0646, me, false},
        {"another user's", 0644, 65534, false},
    };
    drv_.FileIn = in("out/inv.txt");
    for (const Case& c : cases) {
        if (c.owner != me && me != 0) continue;  // only root can give a file away
        told_.clear();
        dir_.write("out/inv.txt", "doc");
        const fs::path hook = dir_.write("out/inv.bat", "echo ran > \"$0.ran\"\n");
        ASSERT_EQ(::chmod(hook.c_str(), c.mode), 0);
        // A group of -1 leaves the group unchanged, so only the owner and the mode vary between
        // cases.
        ASSERT_EQ(::chown(hook.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        EXPECT_EQ(pass().size(), 1u) << c.what << ": the document is taken either way";
        // The hook writes a .ran marker, which must exist exactly when the owner is the driver's
        // uid and neither group nor others may write.
        EXPECT_EQ(fs::exists(hook.string() + ".ran"), c.runs) << c.what;
        if (c.runs) {
            EXPECT_TRUE(told_.empty()) << c.what;
        } else {
            // A refused hook is reported once, by its path, while a hook that runs says nothing.
            ASSERT_EQ(told_.size(), 1u) << c.what;
            EXPECT_NE(told_[0].find(hook.string()), std::string::npos) << told_[0];
            EXPECT_NE(told_[0].find("δεν εκτελέστηκε"), std::string::npos) << told_[0];
        }
        fs::remove(hook.string() + ".ran");
    }
}

TEST_F(SpoolerTest, AHookThatDoesNotEndIsStoppedAndReported) {
    dir_.write("out/inv.txt", "doc");
    dir_.write("out/inv.bat", "sleep 60\necho ended > \"$0.ended\"\n");
    drv_.FileIn = in("out/inv.txt");
    // Lowered so the test does not wait out the hook's sleep 60.
    hookLimit_ = 200ms;
    auto jobs = pass();
    // The hook is stopped at the limit and the echo after the sleep never runs; the document is
    // still taken, with one message naming the hook.
    ASSERT_EQ(jobs.size(), 1u) << "the document is taken once its hook has been stopped";
    EXPECT_FALSE(fs::exists(dir_ / "out/inv.bat.ended")) << "the hook ran to its end";
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_NE(told_[0].find(in("out/inv.bat")), std::string::npos) << told_[0];
    EXPECT_NE(told_[0].find("διακόπηκε"), std::string::npos) << told_[0];
}

TEST_F(SpoolerTest, AHookIsNeverTakenAsADocument) {
    dir_.write("drop/a.txt", "doc");
    dir_.write("drop/x.bat", "echo ran > \"$0.ran\"\n");
    dir_.write("drop/Y.BAT", "echo ran > \"$0.ran\"\n");
    // The wildcard matches both hooks too, whatever the case of their extension.
    drv_.FileIn = in("drop/*");
    auto jobs = pass();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(job(jobs[0]), "doc");
    EXPECT_TRUE(pass().empty());
    // Named directly, a hook is still neither taken nor run.
    drv_.FileIn = in("drop/x.bat");
    EXPECT_TRUE(pass().empty());
    EXPECT_TRUE(fs::exists(dir_ / "drop/x.bat"));
    EXPECT_FALSE(fs::exists(dir_ / "drop/x.bat.ran"));
    EXPECT_FALSE(fs::exists(dir_ / "drop/Y.BAT.ran"));
}

TEST_F(SpoolerTest, AFileOfSeparatorsGivesOnlyItsDocuments) {
    drv_.FileIn = in("out/day.txt");
    drv_.TxtSeperator_ = "12";
    // 20'000 separators come before the document and 3 after it, read in 4096-byte pieces; the
    // document is piece 20001, and the empty pieces around it give no job.
    dir_.write("out/day.txt", std::string(20'000, '\f') + "the one document" + std::string(3, '\f'));
    auto jobs = pass(4096);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].substr(28), "20001");
    EXPECT_EQ(job(jobs[0]), "the one document");
    EXPECT_EQ(spooled(), jobs);
    EXPECT_FALSE(fs::exists(dir_ / "out/day.txt"));

    dir_.write("out/day.txt", std::string(500, '\f'));
    EXPECT_TRUE(pass().empty());
    // A source that yields no document is still deleted, and the spool keeps only the earlier job.
    EXPECT_FALSE(fs::exists(dir_ / "out/day.txt")) << "nothing in it, and gone";
    EXPECT_EQ(spooled().size(), 1u);
}

TEST_F(SpoolerTest, WinToDosConversionIsMadeOnceOnTheStagedCopy) {
    // Greek small alpha with accent and alpha in Windows-1253; the first
    // becomes 0xE1 in DOS Greek, which a second conversion would change again.
    const std::string source = "\xDC\xE1 \xE1\xDC";
    dir_.write("out/inv.txt", source);
    drv_.FileIn = in("out/inv.txt");
    drv_.Cnv2437_ = true;
    // A pass cut short after reading: nothing can be staged.
    dir_.write("BBox/Staging", "not a folder");
    EXPECT_TRUE(pass().empty());
    EXPECT_EQ(dir_.read("out/inv.txt"), source) << "the source is never rewritten";
    fs::remove(dir_ / "BBox/Staging");

    auto jobs = pass();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(job(jobs[0]), winToDosGreek(source));
    // Converting twice would give another result, so the equality above shows the job was
    // converted once.
    EXPECT_NE(winToDosGreek(winToDosGreek(source)), winToDosGreek(source));
}

TEST_F(SpoolerTest, NoNewJobGetsACodeOfACopy) {
    struct Case {
        int hour, minute, second;
        const char* code;
    };
    // Early seconds would give codes that JobName::parse can read as copies, as 000001 and 000005
    // are below, so every time up to 00:00:10 gets 000010; from 00:00:11 the code is the hour,
    // minute and second again.
    const Case cases[] = {
        {0, 0, 0, "000010"},  {0, 0, 1, "000010"},  {0, 0, 5, "000010"}, {0, 0, 9, "000010"},
        {0, 0, 10, "000010"}, {0, 0, 11, "000011"}, {0, 1, 0, "000100"}, {14, 30, 5, "143005"},
    };
    drv_.FileIn = in("out/inv.txt");
    // Runs with and without a separator, whose job names also carry a piece number.
    for (const std::string sep : {"", "12"}) {
        drv_.TxtSeperator_ = sep;
        for (const Case& c : cases) {
            clock_.set({2026, 12, 13, c.hour, c.minute, c.second, 250});
            dir_.write("out/inv.txt", "doc");
            auto jobs = pass();
            ASSERT_EQ(jobs.size(), 1u);
            const JobName name = JobName::parse(jobs[0]);
            EXPECT_EQ(name.jobCode, c.code) << jobs[0];
            EXPECT_FALSE(name.isSpecial()) << jobs[0];
            EXPECT_EQ(jobs[0].substr(19, 9), LocalTimeStamp(clock_.now())) << "the time stamp stays the real time";
            fs::remove(spoolFolder(dir_.path()) / jobs[0]);
        }
    }
    // Jobs of the first seconds keep their order.
    const std::vector<std::string> names = {
        makeJobName(kSerial, newJobCode({2026, 1, 1, 0, 0, 3, 0}), 0, "000003000"),
        makeJobName(kSerial, newJobCode({2026, 1, 1, 0, 0, 9, 0}), 0, "000009000"),
        makeJobName(kSerial, newJobCode({2026, 1, 1, 0, 0, 10, 0}), 0, "000010000"),
        makeJobName(kSerial, newJobCode({2026, 1, 1, 0, 0, 11, 0}), 0, "000011000")};
    // The first three share code 000010, so their order comes from the stamps 000003000, 000009000
    // and 000010000; 000011 sorts after them by its code.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(SpoolerTest, AWriterThatAppendsInSeveralOpensGivesOneDocument) {
    drv_.FileIn = in("out/inv.txt");
    fs::create_directories(dir_ / "out");
    std::string expected;
    for (int i = 1; i <= 5; ++i) {
        // Each append is its own process: open, write, close.
        ASSERT_EQ(runner_.runAndWait("/bin/sh", {"-c", "printf 'line %s\\r\\n' \"$1\" >> \"$0\"", in("out/inv.txt"),
                                                 std::to_string(i)}),
                  0);
        expected += "line " + std::to_string(i) + "\r\n";
        EXPECT_TRUE(watchedPass().empty()) << "taken after append " << i;
        // 400ms after an append is still short of settling, and each new append starts the wait
        // again, so five appends spread over 2s give no job.
        advance(400ms);
        EXPECT_TRUE(watchedPass().empty()) << "taken after append " << i;
    }
    // Once no append follows for the full settle time, the five lines come out as one job.
    advance(kSettleTime);
    auto jobs = watchedPass();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(job(jobs[0]), expected);
}

TEST_F(SpoolerTest, AFileHeldOpenIsNotTakenHoweverLongItRestsAndFilesOfAFolderSettleTogether) {
    drv_.FileIn = in("out/*.txt");
    fs::create_directories(dir_ / "out");
    // This first pass with memory only records the empty folder.
    EXPECT_TRUE(watchedPass().empty());  // the folder is watched from now on
    // Opened for writing and left open: still being written.
    int writer = ::open(in("out/a.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "half", 4), 4);
    dir_.write("out/b.txt", "whole");
    dir_.write("out/c.txt", "whole too");
    EXPECT_TRUE(watchedPass().empty());
    // Even five settle times do not make them ready: a.txt is open for writing, and under the
    // wildcard b.txt and c.txt wait with it.
    advance(kSettleTime * 5);
    EXPECT_TRUE(watchedPass().empty()) << "a.txt is open; it is the first file of the folder";
    ::close(writer);
    drv_.FileIn = in("out/b.txt") + ";" + in("out/c.txt");
    // Named directly, b.txt and c.txt are no longer held back by a.txt and come one per pass.
    EXPECT_EQ(watchedPass().size(), 1u) << "b.txt settled meanwhile";
    EXPECT_EQ(watchedPass().size(), 1u) << "c.txt too";
    drv_.FileIn = in("out/*.txt");
    // Closing a.txt counts as a change, so it needs a further settle time.
    EXPECT_TRUE(watchedPass().empty()) << "a.txt was closed just now: it settles first";
    advance(kSettleTime);
    auto jobs = watchedPass();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(job(jobs[0]), "half");
}

TEST(JobName, FieldsAndKinds) {
    struct Case {
        const char* name;
        const char* code;
        int index;
        bool copy, special, web;
    };
    // 28-character names hold the serial, code, index and stamp, and 19-character ones stop after
    // the index, where 0A gives 10. 000001 and 000005 parse as copies and special, 000099 as
    // special only, and a name not in this form as web with no code.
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
    // historyFolderOf keeps the path up to its last slash and adds History/, so whatever follows
    // that slash is dropped, and an empty path gives a relative History/.
    EXPECT_EQ(historyFolderOf("/data/eafdss/$/;x"), "/data/eafdss/History/");
    EXPECT_EQ(historyFolderOf("/data/eafdss/"), "/data/eafdss/History/");
    EXPECT_EQ(historyFolderOf(""), "History/");
    // buildSeparator reads the setting as comma-separated decimal codes or literal text: 12 gives
    // a form feed, 13,10 gives CR LF, END stays as written, and 300 adds nothing.
    EXPECT_EQ(buildSeparator("12"), "\f");
    EXPECT_EQ(buildSeparator("13,10,END,300"), "\r\nEND");
}

}  // namespace
}  // namespace quon
