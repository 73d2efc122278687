// The upload cycle on a controllable clock, with the real component for its
// folder and a stand-in only for the talk to the tax server (the result the
// server gives is what the cycle acts on).

#include "updater/upload_cycle.h"

#include <gtest/gtest.h>

#include <deque>

#include "common/settings/cls_prop.h"
#include "component/web_update_box.h"
#include "support/forwarding_box.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::updater {
namespace {
namespace fs = std::filesystem;
using quon::testing::ForwardingBox;
using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

// The real component, with the server's answers scripted and the calls logged.
class ServerStandIn final : public ForwardingBox {
public:
    using ForwardingBox::ForwardingBox;
    using ForwardingBox::webServer;
    // The answers for successive updateServerTMP calls, taken from the front. Once the list is
    // empty, each call returns -1.
    std::deque<std::int16_t> results;
    // Each webServer and updateServerTMP call, in order and as text, so a test can check which
    // devices were contacted and with which flags.
    std::vector<std::string> calls;
    std::string notice;  // what the component tells of the last contact

    void webServer(const std::string& value) override {
        calls.push_back("webServer " + value);
        ForwardingBox::webServer(value);
    }
    // The call is not forwarded to the real component. It logs the serial with its flags, then
    // changes the serial to show that the cycle names the record by its own copy.
    std::int16_t updateServerTMP(std::string& serial, bool suppress, bool verbose) override {
        calls.push_back("updateServerTMP " + serial + (suppress ? " suppress" : "") + (verbose ? " verbose" : ""));
        serial = "changed by the component";
        std::int16_t r = results.empty() ? std::int16_t{-1} : results.front();
        if (!results.empty()) results.pop_front();
        return r;
    }
    std::string uploadNotice() const override { return notice; }
};

constexpr LocalTime kNoon{2024, 3, 15, 12, 0, 0, 0};

LocalTime plusSeconds(LocalTime t, long long seconds) {
    // OLE dates count days, so seconds are divided by 86400: plusSeconds(kNoon, 601) is 12:10:01
    // on the same day.
    return localTimeOf(oleDate(t) + static_cast<double>(seconds) / 86400.0);
}

// Each test gets fresh folders, a clock fixed at kNoon and the single device ABC12345678. The
// settings lambda returns the current value of settings, so a change made before a tick is what
// that tick sees.
struct Cycle : ::testing::Test {
    TempDir app, componentFolder;
    ScriptedPrompter prompter;
    component::WebUpdateBox real{componentFolder.path(), prompter};
    ServerStandIn box{real};
    FixedClock clock{kNoon};
    clsProp settings{false, false, true, "ABC12345678", 0};
    std::vector<std::string> shown;
    UploadCycle cycle{{app.path(), &clock, [this] { return &box; }, [this] { return settings; },
                       [this](const std::string& s) { shown.push_back(s); }}};

    // Param2.ini turns tax contact on at a fixed address. The lines shown by start are cleared, so
    // each test sees only what its own ticks show.
    Cycle() {
        app.write("Param2.ini", "[taxConnect]=True\r\n[webServer]=http://127.0.0.1:9/tax\r\n");
        cycle.start();
        shown.clear();
    }
    fs::path record(const std::string& serial) { return svrRecordPath(componentFolder.path(), serial); }
    // The record holds a time and a wait in minutes; an interval of 10 waits 600 s.
    void writeRecord(const std::string& serial, LocalTime when, std::int16_t interval) {
        ASSERT_TRUE(writeSvrRecord(record(serial), SvrRecord{oleDate(when), interval}).ok());
    }
    SvrRecord readRecord(const std::string& serial) { return readSvrRecord(record(serial), -1); }
    void at(long long secondsAfterNoon) { clock.set(plusSeconds(kNoon, secondsAfterNoon)); }
};

TEST(UploadCycleRules, DeviceListKeepsEmptyLines) {
    EXPECT_EQ(deviceList("A\r\nB"), (std::vector<std::string>{"A", "B"}));
    // A trailing CR LF yields a final empty name, and an empty line between two serials is kept as
    // a device of its own.
    EXPECT_EQ(deviceList("A\r\n\r\nB\r\n"), (std::vector<std::string>{"A", "", "B", ""}));
    EXPECT_EQ(deviceList("A\nB"), (std::vector<std::string>{"A\nB"})) << "only CR LF separates";
    EXPECT_EQ(deviceList(""), (std::vector<std::string>{""}));
    EXPECT_EQ(deviceList("ABC12345678 \r\n\tDEF12345678\t \r\n  "),
              (std::vector<std::string>{"ABC12345678", "DEF12345678", ""}))
        << "a serial never holds a blank: a hand edit's are not part of it";
}

TEST(UploadCycleRules, TaxServerAddressNeedsTheSwitch) {
    struct Case {
        const char* param2;
        const char* expected;
    };
    // Only the exact text True switches the address on. False, "maybe", "1" or a missing webServer
    // line all give an empty address, as does a missing file.
    const Case cases[] = {
        {"[taxConnect]=True\r\n[webServer]=http://a/x\r\n", "http://a/x"},
        {"[taxConnect]=False\r\n[webServer]=http://a/x\r\n", ""},
        {"[taxConnect]=maybe\r\n[webServer]=http://a/x\r\n", ""},
        {"[taxConnect]=1\r\n", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("Param2.ini", c.param2);
        EXPECT_EQ(taxServerAddress(dir.path()), c.expected) << c.param2;
    }
    TempDir none;
    EXPECT_EQ(taxServerAddress(none.path()), "");
}

TEST(UploadCycleRules, DueTest) {
    const double noon = oleDate(kNoon);
    auto ago = [&](long long seconds) { return noon - static_cast<double>(seconds) / 86400.0; };
    struct Case {
        long long secondsAgo;
        std::int16_t interval, latency;
        bool due;
    };
    // A record is due once more than interval minutes plus latency seconds have passed since its
    // time: interval 1 with latency 120 waits 180 s. In the last case 32767 minutes is 1966020 s,
    // more than the 1966000 s that have passed.
    const Case cases[] = {
        {600, 10, 0, false},                             // 600 is not more than 600
        {601, 10, 0, true},     {180, 1, 120, false},    // latency 120 and interval 1 wait more than 180
        {181, 1, 120, true},    {30, 1, -100, false},    // a negative latency never goes below the 31-second floor
        {31, 1, -100, true},    {100000, 0, 0, false},   // interval 0: never
        {100000, -5, 0, false}, {-60, 1, 0, false},      // in the future
        {32760, 546, 0, false},                          // the largest interval 16 bits carry
        {32761, 546, 0, true},  {35999, 600, 0, false},  // above 546 minutes the whole interval is waited
        {36001, 600, 0, true},  {1966000, 32767, 32767, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordDue(SvrRecord{ago(c.secondsAgo), c.interval}, noon, c.latency), c.due)
            << c.secondsAgo << " s ago, interval " << c.interval << ", latency " << c.latency;
}

// The ten-character serial is passed over, while the eleven-character one is contacted once. The
// address is set first, and these settings produce the suppress flag.
TEST_F(Cycle, TenCharactersDoNothingElevenAreExamined) {
    settings.boxSN = "ABC1234567";
    writeRecord("ABC1234567", plusSeconds(kNoon, -3600), 1);
    cycle.tick();
    EXPECT_TRUE(box.calls.empty());
    EXPECT_TRUE(shown.empty()) << "nothing is shown";

    settings.boxSN = "ABC12345678";
    writeRecord("ABC12345678", plusSeconds(kNoon, -3600), 1);
    cycle.tick();
    EXPECT_EQ(box.calls,
              (std::vector<std::string>{"webServer http://127.0.0.1:9/tax", "updateServerTMP ABC12345678 suppress"}));
}

TEST_F(Cycle, DueAfterTheIntervalAndNotASecondBefore) {
    // At exactly 600 s nothing is contacted. At 601 s the answer 15 becomes the new interval and
    // now becomes the record's time.
    writeRecord("ABC12345678", kNoon, 10);
    at(600);
    cycle.tick();
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(cycle.status(), "ΕΑΦΔΣΣ ABC12345678 επίκ στις 15/3/2024 12:00:00") << "the last contact, due or not";

    at(601);
    box.results = {15};
    cycle.tick();
    EXPECT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(readRecord("ABC12345678"), (SvrRecord{oleDate(plusSeconds(kNoon, 601)), 15}));
    // After a contact the status line adds the server's result in brackets.
    EXPECT_EQ(cycle.status(), "ΕΑΦΔΣΣ ABC12345678 επίκ στις 15/3/2024 12:10:01(15)");
}

TEST_F(Cycle, LatencyAddsToTheWait) {
    // With a latency of 120 s, an interval of one minute waits 180 s; 181 s is the first due
    // moment.
    settings.svrLat = 120;
    writeRecord("ABC12345678", kNoon, 1);
    at(180);
    cycle.tick();
    EXPECT_TRUE(box.calls.empty());
    at(181);
    cycle.tick();
    EXPECT_EQ(box.calls.size(), 2u);
}

TEST_F(Cycle, ARecordInTheFutureWaitsFromThatTime) {
    // A record an hour ahead is not due at its own time or 60 s later, only at 3661 s.
    writeRecord("ABC12345678", plusSeconds(kNoon, 3600), 1);
    for (long long t : {0LL, 3600LL, 3660LL}) {
        at(t);
        cycle.tick();
    }
    EXPECT_TRUE(box.calls.empty());
    at(3661);
    cycle.tick();
    EXPECT_EQ(box.calls.size(), 2u);
}

TEST_F(Cycle, AFailureKeepsTheIntervalAndMovesLastTime) {
    writeRecord("ABC12345678", kNoon, 7);
    at(421);
    // The result -3 keeps interval 7 but moves the record's time to 421 s, so 841 s is too early
    // and 842 s contacts again.
    box.results = {-3};
    cycle.tick();
    EXPECT_EQ(readRecord("ABC12345678"), (SvrRecord{oleDate(plusSeconds(kNoon, 421)), 7}));
    EXPECT_EQ(cycle.status(), "ΕΑΦΔΣΣ ABC12345678 επίκ στις 15/3/2024 12:07:01(-3)");
    at(421 + 420);
    cycle.tick();
    EXPECT_EQ(box.calls.size(), 2u) << "not before the same wait again";
    at(421 + 421);
    cycle.tick();
    EXPECT_EQ(box.calls.size(), 4u) << "the next attempt after the same wait";
}

TEST_F(Cycle, TheRecordKeepsItsNameWhateverTheComponentDoesToIt) {
    writeRecord("ABC12345678", kNoon, 1);
    at(61);
    box.results = {0};
    cycle.tick();
    EXPECT_EQ(readRecord("ABC12345678").interval, 0);
    // Result 0 is written under the original name even though the component changed the serial it
    // was given.
    EXPECT_FALSE(fs::exists(record("changed by the component")));
}

TEST_F(Cycle, EveryDeviceInOrderEmptyLinesIncluded) {
    // Four names: ABC, empty, DEF, empty. ABC gets 5 and the first empty name gets 6. DEF's two
    // minutes are not over at 61 s, and the second empty name finds its record freshly rewritten,
    // so it is not due.
    settings.boxSN = "ABC12345678\r\n\r\nDEF12345678\r\n";
    writeRecord("ABC12345678", kNoon, 1);
    writeRecord("", kNoon, 1);  // the empty name's record is plain "svr.dat"
    writeRecord("DEF12345678", kNoon, 2);
    at(61);
    box.results = {5, 6};
    cycle.tick();
    EXPECT_EQ(box.calls,
              (std::vector<std::string>{"webServer http://127.0.0.1:9/tax", "updateServerTMP ABC12345678 suppress",
                                        "webServer http://127.0.0.1:9/tax", "updateServerTMP  suppress"}));
    EXPECT_EQ(readSvrRecord(componentFolder / "svr.dat", -1).interval, 6);
    EXPECT_EQ(readRecord("DEF12345678").interval, 2);
    EXPECT_TRUE(shown.back().starts_with("ΕΑΦΔΣΣ  επίκ στις ")) << "the last one examined, the final empty name";
}

TEST_F(Cycle, MissingRecordOrNoServerContactsNothing) {
    at(100000);
    cycle.tick();
    // Without a record nothing is due, and the tick writes none.
    EXPECT_TRUE(box.calls.empty()) << "the service never writes a first record";
    EXPECT_FALSE(fs::exists(record("ABC12345678")));

    writeRecord("ABC12345678", kNoon, 1);
    // Tax contact switched off, and an empty address, each stop the tick before any contact or
    // status line.
    const char* param2s[] = {"[taxConnect]=False\r\n[webServer]=http://a\r\n", "[taxConnect]=True\r\n[webServer]=\r\n"};
    for (const char* param2 : param2s) {
        app.write("Param2.ini", param2);
        shown.clear();
        cycle.tick();
        EXPECT_TRUE(box.calls.empty()) << param2;
        EXPECT_TRUE(shown.empty()) << "the status line stays";
    }
    fs::remove(app / "Param2.ini");
    cycle.tick();
    EXPECT_TRUE(box.calls.empty());
    app.write("Param2.ini", "[taxConnect]=True\r\n[webServer]=http://b/t\r\n");
    cycle.tick();
    EXPECT_EQ(box.calls.front(), "webServer http://b/t") << "Param2.ini is read on every tick";
}

TEST_F(Cycle, TheStatusLineTellsOnlyContactsThatHappened) {
    at(100000);
    cycle.tick();
    // 100000 s after noon is 15:46:40 on the next day, the time written into the first contact's
    // record.
    EXPECT_EQ(cycle.status(), "ΕΑΦΔΣΣ ABC12345678 χωρίς επικοινωνία ακόμη") << "no record: never contacted";

    // The first record, as the component makes it: due at once.
    ASSERT_TRUE(writeSvrRecord(record("ABC12345678"), SvrRecord{kNeverContacted, 60}).ok());
    box.results = {15};
    cycle.tick();
    EXPECT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(cycle.status(), "ΕΑΦΔΣΣ ABC12345678 επίκ στις 16/3/2024 15:46:40(15)");
}

TEST_F(Cycle, ASetAsideZAndAServerThatWantsNoMoreContactAreToldUntilTheNextContact) {
    // At 61 s, ABC is contacted with result 15 and the refusal notice. DEF, interval 5, is
    // examined last and not due, so its line carries the notice. At 301 s only DEF is due, and its
    // result 0 stops it for good.
    settings.boxSN = "ABC12345678\r\nDEF12345678";
    writeRecord("ABC12345678", kNoon, 1);
    writeRecord("DEF12345678", kNoon, 5);
    const std::string refused =
        "Η Γ.Γ.Π.Σ απέρριψε το ABC1234567824120523000007_c.txt (HTTP 422: totals): τέθηκε στην άκρη";
    box.notice = refused;
    box.results = {15};
    at(61);
    cycle.tick();
    EXPECT_EQ(cycle.status(), "ΕΑΦΔΣΣ DEF12345678 επίκ στις 15/3/2024 12:00:00\n" + refused)
        << "the line of the device examined after it still tells it";

    box.notice.clear();
    box.results = {0};
    at(301);
    cycle.tick();
    EXPECT_EQ(readRecord("DEF12345678").interval, 0);
    EXPECT_EQ(cycle.status(), std::string("ΕΑΦΔΣΣ DEF12345678 επίκ στις 15/3/2024 12:05:01(0)\n") + kNoMoreContactText);
    at(100000);
    cycle.tick();
    EXPECT_EQ(box.calls.size(), 6u) << "ABC again after its 15 minutes; DEF never again";
}

TEST_F(Cycle, ANameThatLeavesTheFolderIsNeverUsed) {
    // A serial that climbs out of the component folder is skipped with no contact and no status
    // line.
    settings.boxSN = "../../ABC12345678";
    fs::create_directories(componentFolder / "sub");
    at(100000);
    cycle.tick();
    EXPECT_TRUE(box.calls.empty());
    EXPECT_TRUE(shown.empty());
}

TEST_F(Cycle, StopBetweenTicksContactsNothing) {
    writeRecord("ABC12345678", kNoon, 1);
    cycle.stop();
    // After stop a tick contacts nothing. start at 1000 s shows 12:16:40, which is noon plus 16
    // min 40 s.
    EXPECT_EQ(cycle.status(), "Το service διακόπηκε στις 15/3/2024 12:00:00");
    at(1000);
    cycle.tick();
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(readRecord("ABC12345678"), (SvrRecord{oleDate(kNoon), 1}));
    cycle.start();
    EXPECT_EQ(cycle.status(), "Το service εκκινήθηκε στις 15/3/2024 12:16:40");
}

TEST_F(Cycle, ASavedDeviceListIsUsedAtTheNextTick) {
    // This cycle reads the global settings on every tick, so a Param3 saved and installed later is
    // used at the next tick without a restart.
    settings = {};
    SetProp(loadParam3(app.path()));
    UploadCycle fromFile{{app.path(), &clock, [this] { return &box; }, [] { return GetProp(); }, {}}};
    fromFile.start();
    writeRecord("DEF12345678", kNoon, 1);
    at(61);
    fromFile.tick();
    EXPECT_TRUE(box.calls.empty());

    ASSERT_TRUE(saveParam3(app.path(), clsProp{false, true, false, "DEF12345678", 0}));
    ASSERT_TRUE(installParam3(app.path()));
    SetProp(loadParam3(app.path()));
    fromFile.tick();
    EXPECT_EQ(box.calls,
              (std::vector<std::string>{"webServer http://127.0.0.1:9/tax", "updateServerTMP DEF12345678 verbose"}));
    // The global settings are reset, so later tests start from a default value.
    SetProp(clsProp{});
}

}  // namespace
}  // namespace quon::updater
