// Two drivers on one drive: one engine works the drive at a time, and a
// recovery of the staging folder never touches what another process that is
// still at work has staged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/process_runner.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/engine/pickup/drive_lock.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/pickup/spooler.h"
#include "driver/engine/pickup/staged_move.h"
#include "support/forked_child.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::ForkedChild;
using quon::testing::TempDir;

TEST(DriveLock, OneEngineADriveTheOtherIsToldWhyOnceAndGoesOnWhenTheDriveIsFree) {
    TempDir drive;
    std::vector<std::string> told;
    auto tell = [&](const std::string& text) { told.push_back(text); };

    // Two engines of one process.
    DriveLock first(drive.path()), second(drive.path());
    EXPECT_TRUE(first.admit(tell));
    EXPECT_FALSE(second.admit(tell));
    EXPECT_FALSE(second.admit(tell));
    ASSERT_EQ(told.size(), 1u) << "told once, not at every tick";
    EXPECT_NE(told[0].find("άλλος οδηγός"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(std::to_string(::getpid())), std::string::npos) << told[0];
    first.release();
    EXPECT_TRUE(second.admit(tell));
    second.release();

    // An engine in another process, until that process ends (it is killed).
    ForkedChild other([&](ForkedChild& self) {
        DriveLock mine(drive.path());
        if (!mine.hold()) return 1;
        self.send('y');
        self.expect('!');  // never comes: the test kills it
        return 0;
    });
    ASSERT_TRUE(other.expect('y'));
    DriveLock mine(drive.path());
    told.clear();
    EXPECT_FALSE(mine.admit(tell));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(std::to_string(other.pid())), std::string::npos) << told[0];
    other.kill();
    EXPECT_TRUE(mine.admit(tell));
    EXPECT_EQ(told.size(), 1u);
}

// Stages one job for `source` in a child and waits: 'c' commits, and the exit
// code says whether the commit went through.
int stageAndCommitWhenTold(ForkedChild& self, const fs::path& drive, const std::string& job, const std::string& text,
                           const fs::path& source) {
    StagedMove move(bboxFolder(drive) / "Staging", spoolFolder(drive));
    auto file = move.create(job);
    if (!file->write(text) || !file->close()) return 2;
    self.send('s');
    if (!self.expect('c')) return 3;
    return move.commit(std::vector<fs::path>{source}) ? 0 : 1;
}

TEST(StagedMove, RecoveryLeavesWhatALiveProcessStagedAndClearsWhatAnEndedOneLeft) {
    TempDir dir;
    const fs::path drive = dir.path();
    const fs::path staging = bboxFolder(drive) / "Staging";
    fs::create_directories(spoolFolder(drive));
    const fs::path liveSource = dir.write("out/live.txt", "live document");
    const fs::path endedSource = dir.write("out/ended.txt", "ended document");

    ForkedChild live(
        [&](ForkedChild& self) { return stageAndCommitWhenTold(self, drive, "JOBLIVE", "live document", liveSource); });
    ForkedChild ended([&](ForkedChild& self) {
        return stageAndCommitWhenTold(self, drive, "JOBENDED", "ended document", endedSource);
    });
    ASSERT_TRUE(live.expect('s'));
    ASSERT_TRUE(ended.expect('s'));
    ended.kill();  // killed before its commit
    // What replaceFile leaves of a note when killed while writing it.
    std::string endedOwner;
    for (const auto& name : listFiles(staging))
        if (name.find("JOBENDED") != std::string::npos) endedOwner = name.substr(0, name.find('~'));
    ASSERT_FALSE(endedOwner.empty());
    dir.write("BBox/Staging/" + endedOwner + "~commit.tmp-" + std::to_string(ended.pid()), "half a note");

    // A pick-up pass of this process recovers the staging folder.
    DriverState drv;
    FixedClock clock(LocalTime{2026, 12, 12, 14, 30, 5, 123});
    PosixProcessRunner runner;
    EXPECT_TRUE(Spooler({drv, clock, runner, drive}).empty());
    const auto left = listFiles(staging);
    ASSERT_EQ(left.size(), 1u) << "the ended process's job and half note go, the live one's stays";
    EXPECT_NE(left[0].find("JOBLIVE"), std::string::npos);
    EXPECT_TRUE(fs::exists(endedSource)) << "not committed: its source stays, to be taken again";

    live.send('c');
    EXPECT_EQ(live.wait(), 0);
    EXPECT_EQ(ReadWholeFile(spoolFolder(drive) / "JOBLIVE"), "live document");
    EXPECT_FALSE(fs::exists(liveSource));
    EXPECT_TRUE(listFiles(staging).empty());
}

}  // namespace
}  // namespace quon
