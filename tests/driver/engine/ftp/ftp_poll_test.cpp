// When the FTP sources are polled: every FtpInterval_ seconds from the end of
// the previous poll, across midnight too. The server stands for one that
// cannot be reached, so that each poll shows as one login attempt. A poll
// runs beside the engine: the tick that starts it does not wait for the
// server, and the spooler's end cuts its login short.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "driver/engine/ftp/ftp_spooler.h"
#include "driver/engine/jobs/engine_fixture.h"

namespace quon::testing {
namespace {

class UnreachableServer final : public IFtpClient {
public:
    bool open() override { return true; }
    std::unique_ptr<IFtpSession> connect(const FtpAccount&, FtpDataMode, std::string& error) override {
        ++logins;
        error = "connection refused";
        return nullptr;
    }
    int logins = 0;
};

class FtpPollTest : public EngineTest {
protected:
    FtpPollTest() {
        drv.FileIn = "FTP:127.0.0.1:1|pos|secret|in|doc.txt|" + (work / "doc.txt").string();
        drv.FtpInterval_ = 5;
    }
    int pollAt(int hour, int minute, int second, int day = 13) {
        pollClock.set({2026, 12, day, hour, minute, second, 0});
        const int before = server.logins;
        spooler.pollRemoteSources();
        spooler.finishPoll();
        return server.logins - before;
    }

    FixedClock pollClock{{2026, 12, 13, 23, 59, 50, 0}};
    UnreachableServer server;
    FtpSpooler spooler{*engine, engineDeps(pollClock), server};
};

TEST_F(FtpPollTest, EveryIntervalFromTheEndOfThePreviousPollAcrossMidnight) {
    EXPECT_EQ(pollAt(23, 59, 50), 1);  // the first poll comes at once
    EXPECT_EQ(pollAt(23, 59, 54), 0);
    EXPECT_EQ(pollAt(23, 59, 57), 1);
    EXPECT_EQ(pollAt(0, 0, 1, 14), 0);  // the next day, four seconds later
    EXPECT_EQ(pollAt(0, 0, 2, 14), 1);
}

TEST_F(FtpPollTest, ClockSetBackDoesNotStopThePolls) {
    EXPECT_EQ(pollAt(23, 59, 50), 1);
    EXPECT_EQ(pollAt(12, 0, 0), 1);
}

TEST_F(FtpPollTest, EachFtpSourceOfThePollAndNoOther) {
    drv.FileIn += ";" + (work / "local.txt").string() + ";ftp:127.0.0.1:1|pos|secret|in|b.txt|" +
                  (work / "b.txt").string() + ";FTP:too|few|fields";
    EXPECT_EQ(pollAt(23, 59, 50), 2);
}

TEST_F(FtpPollTest, TimersAreBackAsTheyWereAndThePasswordIsNeverShown) {
    engine->setTimers(true, true);
    pollAt(23, 59, 50);
    EXPECT_TRUE(engine->pickupEnabled());
    EXPECT_TRUE(engine->jobsEnabled());
    EXPECT_EQ(view.stages.back(), "Ftp Αποτυχία Σύνδεσης");
    EXPECT_TRUE(view.saw("Πρόσβαση: 127.0.0.1:1"));
    for (const std::string& stage : view.stages) EXPECT_EQ(stage.find("secret"), std::string::npos) << stage;
}

// A server that keeps the login waiting until it is let go, or until the
// abort flag it was made with is set; 30 s at most.
class SilentLogin final : public IFtpClient {
public:
    explicit SilentLogin(std::shared_ptr<const std::atomic<bool>> abort) : abort_(std::move(abort)) {}
    bool open() override { return true; }
    std::unique_ptr<IFtpSession> connect(const FtpAccount&, FtpDataMode, std::string& error) override {
        enter_.set_value();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!abort_->load() && !letGo && std::chrono::steady_clock::now() < end)
            letGo = released_.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
        abortSeen = abort_->load();
        error = "no answer";
        return nullptr;
    }
    void release() { release_.set_value(); }
    bool waitUntilEntered() const { return entered_.wait_for(std::chrono::seconds(10)) == std::future_status::ready; }
    bool letGo = false;      // the login ended because the test let it go
    bool abortSeen = false;  // the login ended on the abort flag

private:
    std::shared_ptr<const std::atomic<bool>> abort_;
    std::promise<void> enter_, release_;
    std::shared_future<void> entered_ = enter_.get_future().share();
    std::shared_future<void> released_ = release_.get_future().share();
};

TEST_F(FtpPollTest, TheTickThatStartsAPollDoesNotWaitForTheServer) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    SilentLogin silent(stop);
    FtpSpooler beside(*engine, engineDeps(pollClock), silent, stop);
    beside.pollRemoteSources();
    // Back while the login still waits: the server is let go only now.
    silent.release();
    beside.finishPoll();
    EXPECT_TRUE(silent.letGo);
    EXPECT_EQ(view.stages.back(), "Ftp Αποτυχία Σύνδεσης") << "the stages are shown on the engine's thread";
}

TEST_F(FtpPollTest, TheSpoolersEndCutsTheLoginInFlightShort) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    SilentLogin silent(stop);
    {
        FtpSpooler beside(*engine, engineDeps(pollClock), silent, stop);
        beside.pollRemoteSources();
        ASSERT_TRUE(silent.waitUntilEntered());
    }
    EXPECT_TRUE(silent.abortSeen);
}

}  // namespace
}  // namespace quon::testing
