// quonUpdater as its own process, in a runtime folder of the test's own:
// the driver's peer registry finds it by its caption and closes it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <chrono>
#include <sys/wait.h>

#include "common/qt/local_peers.h"
#include "support/child_process.h"
#include "support/private_runtime_dir.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
using quon::testing::ChildProcess;
using quon::testing::PrivateRuntimeDir;
using quon::testing::processEventsUntil;
using quon::testing::TempDir;

// Whether the process has ended, and how; it stays unreaped for its owner.
std::optional<siginfo_t> ended(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid)
        return std::nullopt;
    return info;
}

class UpdaterProgram : public ::testing::Test {
protected:
    void SetUp() override { quon::testing::qtApp(); }

    PrivateRuntimeDir runtime_;
    TempDir appDir_;
};

TEST_F(UpdaterProgram, TheDriversRegistrySeesItAndClosesIt) {
    LocalPeerRegistry peers;
    ASSERT_FALSE(peers.exists("quonUpdater"));
    // The program in an install folder of its own, as the driver starts it.
    ChildProcess updater({QUON_UPDATER_PROGRAM});
    ASSERT_TRUE(processEventsUntil([&] { return peers.exists("quonUpdater"); }, 20000));
    EXPECT_FALSE(ended(updater.pid()));

    peers.askToClose("quonUpdater");
    // Its standard output closes when it ends.
    updater.readLine(std::chrono::seconds(20));
    ASSERT_TRUE(processEventsUntil([&] { return ended(updater.pid()).has_value(); }, 5000));
    const siginfo_t info = *ended(updater.pid());
    EXPECT_EQ(info.si_code, CLD_EXITED);
    EXPECT_EQ(info.si_status, 0);
    EXPECT_FALSE(peers.exists("quonUpdater"));
}

}  // namespace
}  // namespace quon
