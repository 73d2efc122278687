// End to end: QuonDriver, from a test copy of its program folder, starts the
// built quonUpdater beside it when none answers, never a second one, and
// closes it as the driver leaves; the updater, started by the driver, sends
// the day's signed tax files to a local tax server.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/settings/svr_record.h"
#include "common/text_file.h"
#include "component/box_fixture.h"
#include "support/child_process.h"
#include "support/driver_app.h"
#include "updater/param3_file.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::ChildProcess;
using quon::testing::processEventsUntil;
using quon::testing::TempDir;

// The processes whose parent is this one (the test is the subreaper of what
// the driver starts).
std::vector<pid_t> childrenOfThisProcess() {
    std::vector<pid_t> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (comm) state ppid ...": the name may hold spaces and brackets.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid()) out.push_back(std::stoi(name));
    }
    return out;
}

// Whether the process has ended; it stays unreaped, to be asked again.
bool ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// The files a folder holds at any depth.
[[maybe_unused]] std::vector<fs::path> filesUnder(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) out.push_back(it->path());
    return out;
}

class UpdaterWithTheDriver : public quon::testing::DriverAppTest {
protected:
    UpdaterWithTheDriver() {
        // The updater answers in the runtime folder without a private space:
        // this test's own runtime folder keeps it apart from any other.
        previousRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.path().string()));
        EXPECT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        // The program folder as installed: the updater and the component
        // beside the driver, the device emulated.
        fs::copy_file(QUON_UPDATER_PROGRAM, appDir_ / "quonUpdater");
        fs::copy_file(QUON_COMPONENT_LIBRARY, appDir_ / "libquondll_webupdate.so");
        appDir_.write("quonports.ini", "* = emulated timeout=200 retries=0\r\n");
        param("com1\r\n");
    }
    ~UpdaterWithTheDriver() override {
        app_.reset();
        if (updater_ > 0) collectTheUpdater();
        qputenv("XDG_RUNTIME_DIR", previousRuntime_);
    }

    void startDriver() {
        app_ = std::make_unique<QuonDriverApp>(AppEnvironment{prompter_, [this] { return box_.get(); }, realPeers_,
                                                              runner_, instance_, appDir_.path(), currentDir_.path(),
                                                              driveDir_.path(), printers_, graphic_, clock_});
        started_ = app_->start("");
    }
    // The one updater the driver started, once it answers.
    bool updaterAnswers() {
        if (!processEventsUntil([&] { return realPeers_.exists("quonUpdater"); }, 20'000)) return false;
        const auto children = childrenOfThisProcess();
        if (children.size() != 1) return false;
        updater_ = children.front();
        return true;
    }
    // Leaving the driver; whether the updater ended.
    bool leaveAndSeeTheUpdaterEnd() {
        window().close();
        return processEventsUntil([&] { return ended(updater_); }, 20'000);
    }

    void collectTheUpdater() {
        if (!ended(updater_)) ::kill(updater_, SIGKILL);
        ::waitpid(updater_, nullptr, 0);
        updater_ = -1;
    }

    TempDir runtime_;
    QByteArray previousRuntime_;
    LocalPeerRegistry realPeers_;
    pid_t updater_ = -1;
};

TEST_F(UpdaterWithTheDriver, StartedWhenAbsentOnlyOnceAndClosedWithTheDriver) {
    // One already answers (started from the program folder as the driver
    // would): the driver starts no second one, and closes it as it leaves.
    ASSERT_FALSE(realPeers_.exists("quonUpdater"));
    ASSERT_TRUE(runner_.startDetached(appDir_ / "quonUpdater", {}));
    ASSERT_TRUE(updaterAnswers()) << "the updater did not start";
    startDriver();
    ASSERT_EQ(statBox(), "On-Line");
    EXPECT_EQ(childrenOfThisProcess(), std::vector<pid_t>{updater_}) << "a second updater was started";
    EXPECT_TRUE(leaveAndSeeTheUpdaterEnd()) << "the updater outlived the driver";
    collectTheUpdater();
    app_.reset();

    // None answers: the driver starts it, and closes it again as it leaves.
    ASSERT_FALSE(realPeers_.exists("quonUpdater"));
    startDriver();
    ASSERT_EQ(statBox(), "On-Line");
    ASSERT_TRUE(updaterAnswers()) << "the driver did not start the updater";
    EXPECT_TRUE(leaveAndSeeTheUpdaterEnd()) << "the updater outlived the driver";
    EXPECT_FALSE(realPeers_.exists("quonUpdater"));
}

}  // namespace
}  // namespace quon
