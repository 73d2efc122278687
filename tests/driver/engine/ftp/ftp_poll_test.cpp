// When the FTP sources are polled: every FtpInterval_ seconds from the end of
// the previous poll, across midnight too. The server stands for one that
// cannot be reached, so that each poll shows as one login attempt.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quon::testing
