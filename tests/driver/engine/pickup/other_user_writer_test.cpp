// A document written by one user and picked up by a driver running as
// another, unprivileged user, who cannot look into the writer's open files
// (/proc/<pid>/fd) nor take a lease on a file it does not own: the document
// is left alone while the writer holds it open, and taken whole afterwards.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/process_runner.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/pickup/spooler.h"
#include "support/forked_child.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::ForkedChild;
using quon::testing::TempDir;

constexpr uid_t kNobody = 65534;

bool becomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
}

TEST(Readiness, AWriterOfAnotherUserIsSeenByADriverThatCannotLookIntoItsFiles) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the writer and the driver as two different users";
    TempDir dir;
    const fs::path drive = dir / "drive";
    const fs::path out = dir / "out";
    fs::create_directories(drive);
    fs::create_directories(out);
    for (const fs::path& folder : {dir.path(), drive, out}) fs::permissions(folder, fs::perms(0777));
    const fs::path document = out / "inv.txt";

    // The driver, as nobody.
    ForkedChild driver([&](ForkedChild& self) {
        if (!becomeNobody()) return 10;
        DriverState drv;
        drv.SerialNumber_ = "ABC12345678";
        drv.FileIn = document.string();
        FixedClock clock(LocalTime{2026, 12, 12, 14, 30, 5, 123});
        PosixProcessRunner runner;
        PickupMemory memory;
        int second = 5;
        auto pass = [&] {
            clock.set({2026, 12, 12, 14, 30, second += 2, 0});  // past the settle time at every pass
            return Spooler({drv, clock, runner, drive, 499'999, &memory});
        };
        int result = pass().empty() ? 0 : 20;  // the folder is watched from now on
        self.send('w');
        if (!self.expect('g')) return 11;
        for (int i = 0; i < 3; ++i)
            if (!pass().empty()) result |= 1;  // taken half-written
        self.send('c');
        if (!self.expect('d')) return 12;
        pass();
        if (pass().size() != 1) result |= 2;  // not taken once written
        return result;
    });
    ASSERT_TRUE(driver.expect('w'));
    // The writer, as root: opens, writes half, and holds the file open.
    const int fd = ::open(document.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "first half, ", 12), 12);
    driver.send('g');
    ASSERT_TRUE(driver.expect('c'));
    ASSERT_EQ(::write(fd, "second half", 11), 11);
    ::close(fd);
    driver.send('d');
    const int result = driver.wait();
    EXPECT_EQ(result & 1, 0) << "taken while its writer held it open";
    EXPECT_EQ(result & 2, 0) << "not taken once its writer had closed it";
    EXPECT_LT(result, 3) << "the driver's side failed: " << result;
    const auto jobs = listFiles(spoolFolder(drive));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(ReadWholeFile(spoolFolder(drive) / jobs[0]), "first half, second half");
}

}  // namespace
}  // namespace quon
