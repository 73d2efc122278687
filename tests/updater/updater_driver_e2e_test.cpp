// End to end: QuonDriver, from a test copy of its program folder, starts the
// built quonUpdater beside it when none answers, never a second one, and
// closes it as the driver leaves; the updater, started by the driver, sends
// the day's signed tax files to a local tax server.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "support/private_runtime_dir.h"
#include "updater/param3_file.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::ChildProcess;
using quon::testing::PrivateRuntimeDir;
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
std::vector<fs::path> filesUnder(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) out.push_back(it->path());
    return out;
}

class UpdaterWithTheDriver : public quon::testing::DriverAppTest {
protected:
    UpdaterWithTheDriver() {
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
        // Whatever else this test's driver started ends with the test.
        for (pid_t left : childrenOfThisProcess()) {
            if (std::ranges::count(others_, left) > 0) continue;
            ::kill(left, SIGKILL);
            ::waitpid(left, nullptr, 0);
        }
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
        auto children = childrenOfThisProcess();
        std::erase_if(children, [&](pid_t child) { return std::ranges::count(others_, child) > 0; });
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

    // The updater answers in the runtime folder without a private space:
    // this test's own runtime folder keeps it apart from any other.
    PrivateRuntimeDir runtime_;
    LocalPeerRegistry realPeers_;
    pid_t updater_ = -1;
    std::vector<pid_t> others_;  // children the test started itself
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

TEST_F(UpdaterWithTheDriver, TheUpdaterTheDriverStartedSendsTheSignedDay) {
    // The component of the program folder signs a document and closes the day.
    box_ = std::make_unique<component::WebUpdateBox>(appDir_.path(), prompter_);
    box_->createTaxFiles(true);
    box_->sFieldDelimiter("/");
    TempDir docs;
    ASSERT_EQ(
        component::testing::signFile(*box_, "com1", docs.write("doc.txt", "a\r\n173/1/0/0/0/0/0.24/0/0/0/1.24\r\n"))
            .err,
        0);
    std::int16_t err = 0;
    std::string reply;
    box_->MakeZReport("com1", err, reply, true, "");
    ASSERT_EQ(err, 0) << reply;
    const std::string serial = component::testing::statusField(*box_, "com1", 3);

    // A local tax server; the driver's settings send to it.
    TempDir received;
    ChildProcess server({"python3", QUON_TAX_RECEIVER, "--folder", received.path().string(), "--answer", "20"});
    const auto port = server.readLine();
    ASSERT_TRUE(port && port->rfind("port ", 0) == 0);
    others_.push_back(server.pid());
    clsProp p;
    p.createTaxFiles = true;
    p.sendTaxFiles = true;
    p.sDelimiter = "/";
    p.webServer = "http://127.0.0.1:" + port->substr(5) + "/tax";
    ASSERT_TRUE(saveParam2(appDir_.path(), p));
    ASSERT_TRUE(installParam2(appDir_.path()));

    // The updater starts by itself and watches this device, last sent a day ago.
    updater::clsProp watch;
    watch.autoStart = true;
    watch.supresserror = true;
    watch.boxSN = serial;
    ASSERT_TRUE(updater::saveParam3(appDir_.path(), watch));
    ASSERT_TRUE(updater::installParam3(appDir_.path()));
    const SvrRecord dayAgo{oleDate(clock_.now()) - 1.0, 1};
    ASSERT_TRUE(writeSvrRecord(svrRecordPath(appDir_.path(), serial), dayAgo).ok());

    startDriver();
    ASSERT_EQ(statBox(), "On-Line");
    ASSERT_TRUE(updaterAnswers()) << "the driver did not start the updater";
    const auto sent = [&](const std::string& ending) {
        for (const auto& file : filesUnder(received.path()))
            if (file.filename().string().ends_with(ending)) return true;
        return false;
    };
    EXPECT_TRUE(processEventsUntil([&] { return sent("_e.txt") && sent("_c.txt"); }, 60'000))
        << "the tax server got no files from the updater";
    // The updater rewrote the record with the server's interval.
    EXPECT_TRUE(processEventsUntil(
        [&] { return readSvrRecord(svrRecordPath(appDir_.path(), serial), 0).interval == 20; }, 10'000));
    EXPECT_TRUE(leaveAndSeeTheUpdaterEnd()) << "the updater outlived the driver";
}

}  // namespace
}  // namespace quon
