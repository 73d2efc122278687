// The clock window's work, headless: the texts it shows and reads, and
// DeviceClock over the device component and its emulated device: the
// refresh, programming the device and the PC, and the tax server's clock.

#include "tool/device_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "common/net/server_time.h"
#include "emulator/device_model.h"
#include "support/forked_child.h"
#include "support/http_date_server.h"
#include "tests/tool/device_clock_fixture.h"
#include "tool/device_clock_texts.h"
#include "tool/tool_texts.h"

namespace quon::tool {
namespace {
using testing::DeviceClockFixture;
using testing::GatedServerTime;
using testing::pcNow;
using testing::sameMoment;

// Turns an optional LocalTime into "Y-M-D h:m:s" without zero padding, or "none" when empty, so
// date and time parse results compare as one string; a parsed time leaves the date fields at zero,
// so "9:5:3" gives "0-0-0 9:5:3".
std::string shown(const std::optional<LocalTime>& t) {
    if (!t) return "none";
    return std::to_string(t->year) + "-" + std::to_string(t->month) + "-" + std::to_string(t->day) + " " +
           std::to_string(t->hour) + ":" + std::to_string(t->minute) + ":" + std::to_string(t->second);
}

// The PC column: the date as D-M-YYYY without leading zeros, the time padded to HH:MM:SS, and a
// short date with slashes. Milliseconds are dropped, not rounded, so 09:03:07.999 shows as
// 09:03:07.
TEST(DeviceClockTexts, ThePcColumn) {
    struct Case {
        LocalTime now;
        const char *date, *time, *shortDate;
    } cases[] = {
        {{2024, 12, 5, 9, 3, 7, 999}, "5-12-2024", "09:03:07", "5/12/2024"},
        {{2025, 1, 15, 23, 59, 59, 0}, "15-1-2025", "23:59:59", "15/1/2025"},
        {{2024, 10, 1, 0, 0, 0, 0}, "1-10-2024", "00:00:00", "1/10/2024"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pcDateText(c.now), c.date);
        EXPECT_EQ(pcTimeText(c.now), c.time);
        EXPECT_EQ(shortDateText(c.now), c.shortDate);
    }
}

// Dates accept "-", "/" or "." and surrounding spaces, and must be real calendar days. Two-digit
// years pivot between 29 and 30: "29" becomes 2029 and "30" becomes 1930. A three-digit year or
// day, a missing or extra part, or an empty part makes the text no date.
TEST(DeviceClockTexts, DatesAndTimesAsTyped) {
    struct Case {
        const char* text;
        const char* date;  // as shown(); "none": not a date
    } dates[] = {
        {"5-12-2024", "2024-12-5 0:0:0"},   {"05/12/24", "2024-12-5 0:0:0"},   {"1.2.2025", "2025-2-1 0:0:0"},
        {" 5-12-2024 ", "2024-12-5 0:0:0"}, {"29-2-2024", "2024-2-29 0:0:0"},  {"5-12-29", "2029-12-5 0:0:0"},
        {"5-12-30", "1930-12-5 0:0:0"},     {"29-2-2023", "none"},             {"31-4-2024", "none"},
        {"0-1-2024", "none"},               {"5-13-2024", "none"},             {"5-12-202", "none"},
        {"5-12", "none"},                   {"5--12-2024", "none"},            {"5-12-2024-1", "none"},
        {"a-b-cd", "none"},                 {"", "none"},                      {"123-1-2024", "none"},
    };
    // The typed text is streamed after a failure so the message names the input that failed.
    for (const Case& c : dates) EXPECT_EQ(shown(parseDateText(c.text)), c.date) << c.text;

    // Times take only ":" as separator, one or two digits per part, hours 0–23 and minutes and
    // seconds 0–59. Seconds may be left out and then count as 0.
    Case times[] = {
        {"9:5:3", "0-0-0 9:5:3"},     {"09:30", "0-0-0 9:30:0"},   {"23:59:59", "0-0-0 23:59:59"},
        {" 00:00:00 ", "0-0-0 0:0:0"}, {"24:00:00", "none"},       {"12:60", "none"},
        {"12:00:60", "none"},         {"9", "none"},               {"9:5:3:1", "none"},
        {"9.5.3", "none"},            {"1:2:123", "none"},         {"", "none"},
        {"9::3", "none"},
    };
    for (const Case& c : times) EXPECT_EQ(shown(parseTimeText(c.text)), c.date) << c.text;
}

// Here "2024" and "24" both end up as "24", and a time typed without seconds gets "00".
TEST(DeviceClockTexts, TheDevicesCommandsAndColumns) {
    // Each part two digits, the year too.
    EXPECT_EQ(setClockCommand(joinDateTime(*parseDateText("5-12-2024"), *parseTimeText("9:5:3"))), "T/051224/090503/");
    EXPECT_EQ(setClockCommand(joinDateTime(*parseDateText("1-2-24"), *parseTimeText("23:59"))), "T/010224/235900/");

    // deviceColumn takes the date and time fields after "t/0/OK/", drops spaces, restores leading
    // zeros to six digits and inserts separators, so "51224" becomes "051224" and then "05-12-24".
    // A reply without those fields gives two empty texts.
    struct Case {
        const char* reply;
        ClockColumn shown;
    } replies[] = {
        {"t/0/OK/051224/093005/", {"05-12-24", "09:30:05"}},
        {"t/0/OK/51224/ 93005 /", {"05-12-24", "09:30:05"}},  // leading zeros come back, spaces go
        {"t/0/OK/010100/000000/", {"01-01-00", "00:00:00"}},
        {"t/0/OK/", {"", ""}},
    };
    for (const Case& c : replies) EXPECT_EQ(deviceColumn(c.reply), c.shown) << c.reply;

    // serverColumn splits the answer at "|": the date part has its slashes turned into dashes, and
    // the time is the next "|" field only.
    Case answers[] = {
        {"05/12/2024|09:30:05", {"05-12-2024", "09:30:05"}},
        {"05/12/2024", {"05-12-2024", ""}},  // without "|": no time
        {"a/b|c|d", {"a-b", "c"}},
        {"", {"", ""}},
    };
    for (const Case& c : answers) EXPECT_EQ(serverColumn(c.reply), c.shown) << c.reply;
}

// The effective capabilities of this process, as the kernel shows them.
std::string effectiveCapabilities() {
    // The kernel reports the process's capability sets in /proc/self/status, with CapEff holding
    // the effective set in hex.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("CapEff:")) return line.substr(line.find_first_not_of(" \t", 7));
    // An unreadable status never equals the all-zero set, so the caller skips rather than trusting
    // an unknown state.
    return "unknown";
}

// The child returns 77 when it cannot shed its privileges; the parent turns that into a skip
// instead of a failure.
TEST(SystemClockSetter, AProgramWithoutTheRightIsRefusedWithTheReason) {
    // In a child that gave up every privilege first (root becomes nobody),
    // so the kernel refuses for certain and this machine's clock stays as it is.
    testing::ForkedChild child([](testing::ForkedChild&) {
        ::prctl(PR_CAPBSET_DROP, 25 /* CAP_SYS_TIME */, 0, 0, 0);
        // Only root has to switch ids. Groups go first, then the group ids, then the user ids,
        // because once the user id is changed the process may no longer change the others.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
             ::setresuid(65534, 65534, 65534) != 0))
            return 77;
        // Even a non-root run must end with an empty effective set, or the refusal would not be
        // certain.
        if (effectiveCapabilities() != "0000000000000000") return 77;
        // The set asks for the current moment, so the clock would barely move even if it were set.
        const Status set = SystemClockSetter().set(SystemClock().now());
        if (set.ok()) return 2;
        return set.error() == text::kPcClockNoRight ? 0 : 1;
    });
    ASSERT_TRUE(child.started());
    const int code = child.wait();
    if (code == 77) GTEST_SKIP() << "could not give up the privileges here";
    EXPECT_EQ(code, 0) << "2: the clock was set; 1: another reason than the missing right";
}

// An alias for the fixture, so these tests are grouped under their own name.
class DeviceClockWork : public DeviceClockFixture {};

TEST_F(DeviceClockWork, ARefreshReadsTheDeviceAndThePc) {
    // deps() without a server installs a server call that only counts, so any server question in
    // this test shows up in unexpectedServerCalls.
    DeviceClock work(deps());
    // Before the first refresh both columns hold the placeholder texts.
    EXPECT_EQ(work.device(), (ClockColumn{text::kNoDate, text::kNoTime}));
    EXPECT_EQ(work.server(), (ClockColumn{text::kNoDate, text::kNoTime}));

    // Only the PC column is filled; the check after the tick shows that no device command has gone
    // out yet.
    work.showPcClock();
    EXPECT_EQ(work.pc(), (ClockColumn{"5-12-2024", "09:30:05"}));
    EXPECT_EQ(work.Date2System(), "5/12/2024");
    EXPECT_EQ(work.Time2System(), "09:30:05");

    // The emulated device runs on the same fixed clock, so one second on the PC is one second on
    // the device too.
    clock->set({2024, 12, 5, 9, 30, 6, 0});
    work.tick();
    // Each refresh reads the device once with "t/".
    EXPECT_EQ(box.commands(), std::vector<std::string>{"t/"});
    EXPECT_EQ(work.device(), (ClockColumn{"05-12-24", "09:30:06"}));
    EXPECT_EQ(work.pc(), (ClockColumn{"5-12-2024", "09:30:06"}));
    EXPECT_EQ(work.Time2System(), "09:30:06");

    // A reading that fails keeps the device column, without a message.
    real.emulatedDevice("com1")->busyFor(1);
    clock->set({2024, 12, 5, 9, 30, 7, 0});
    work.tick();
    EXPECT_EQ(work.device(), (ClockColumn{"05-12-24", "09:30:06"}));
    EXPECT_EQ(work.pc(), (ClockColumn{"5-12-2024", "09:30:07"}));
    EXPECT_TRUE(prompter.shown().empty());

    // Without a server the server-time object is never made.
    EXPECT_EQ(work.server(), (ClockColumn{text::kNoDate, text::kNoTime}));
    EXPECT_EQ(unexpectedServerCalls, 0);
}

// The date and time come from the texts the window last received, not from the PC clock.
TEST_F(DeviceClockWork, ProgrammingTheDeviceSetsItsClockAndThenThePcs) {
    DeviceClock work(deps());
    work.showPcClock();
    work.dateChanged("1-2-2025");
    work.timeChanged("9:5:3");
    // One queued Ok answers the save question that programDevice asks before sending.
    prompter.answer(Answer::Ok);
    work.programDevice();

    EXPECT_EQ(setClockCommands(), std::vector<std::string>{"T/010225/090503/"});
    ASSERT_EQ(prompter.shown().size(), 1u) << "the question, no message after it";
    EXPECT_EQ(prompter.shown()[0].text, text::kSaveDeviceQuestion);
    EXPECT_EQ(prompter.shown()[0].title, text::kSaveTitle);
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Question);
    ASSERT_EQ(pcClock.asked.size(), 1u);
    // The PC gets the same typed moment, with zero milliseconds.
    EXPECT_TRUE(sameMoment(pcClock.asked[0], {2025, 2, 1, 9, 5, 3, 0}));

    // The device keeps the new time and runs on from it.
    EXPECT_EQ(deviceClock(), "010225 090503");
    // Ten seconds on the shared clock (09:30:05 to 09:30:15) move the device from 09:05:03 to
    // 09:05:13, so the device keeps the offset rather than a fixed time.
    clock->set({2024, 12, 5, 9, 30, 15, 0});
    EXPECT_EQ(deviceClock(), "010225 090513");
    work.tick();
    EXPECT_EQ(work.device(), (ClockColumn{"01-02-25", "09:05:13"}));
}

TEST_F(DeviceClockWork, CancelChangesNoClock) {
    DeviceClock work(deps());
    work.showPcClock();
    // One Cancel for each question; both buttons stop at the question.
    prompter.answer(Answer::Cancel).answer(Answer::Cancel);
    work.programDevice();
    work.programPc();
    EXPECT_TRUE(setClockCommands().empty());
    EXPECT_TRUE(pcClock.asked.empty());
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{text::kSaveDeviceQuestion, text::kSavePcQuestion}));
    // The device still reads the PC's own time, so nothing reached it.
    EXPECT_EQ(deviceClock(), "051224 093005");
}

TEST_F(DeviceClockWork, AnInvalidDateOrTimeIsToldAndNothingIsSet) {
    struct Case {
        const char *date, *time, *message;
    } cases[] = {
        {"31-4-2024", "10:00:00", text::kWrongDate},
        {"5-12-2024", "25:00", text::kWrongTime},
        {"", "", text::kWrongDate},  // the date is checked first
        {"5-12-2024", "", text::kWrongTime},
    };
    for (const Case& c : cases) {
        // Both buttons are tried for every case, because each validates before it asks anything.
        for (bool device : {true, false}) {
            // A fresh prompter for each run, so shown() holds only this run's messages. The deps
            // are rebuilt around it and keep everything else.
            testing::ScriptedPrompter told;
            auto d = deps();
            DeviceClock work(DeviceClockDeps{told, d.box, d.clock, d.pcClock, d.serverTime, d.port, d.server});
            work.dateChanged(c.date);
            work.timeChanged(c.time);
            device ? work.programDevice() : work.programPc();
            // Exactly one box: the error comes before any question, so nothing is asked.
            ASSERT_EQ(told.shown().size(), 1u) << c.date << " " << c.time;
            EXPECT_EQ(told.shown()[0].text, c.message);
            EXPECT_EQ(told.shown()[0].icon, MsgIcon::Error);
            EXPECT_EQ(told.shown()[0].title, text::kTitle);
        }
    }
    // Checked once, after all eight runs: none of them sent a command or set the PC.
    EXPECT_TRUE(setClockCommands().empty());
    EXPECT_TRUE(pcClock.asked.empty());
}

TEST_F(DeviceClockWork, ADeviceThatRefusesLeavesThePcClock) {
    // The device holds a record of 09:30 today: an earlier time is refused.
    std::string signature, qr;
    std::int16_t err = -1;
    const auto document = componentDir.write("doc.txt", "ΤΙΜΟΛΟΓΙΟ 1\r\n");
    real.Sign_("com1", document.string(), err, signature, true, qr, false);
    ASSERT_EQ(err, 0) << signature;

    DeviceClock work(deps());
    work.dateChanged("4-12-2024");
    work.timeChanged("09:30:00");
    prompter.answer(Answer::Ok);
    work.programDevice();
    // The command is still sent; the refusal comes from the device.
    EXPECT_EQ(setClockCommands(), std::vector<std::string>{"T/041224/093000/"});
    ASSERT_EQ(prompter.shown().size(), 2u) << "the question, then the component's own message";
    EXPECT_EQ(prompter.shown()[1].kind, testing::ShownBox::Kind::Message);
    // The PC is set only after the device takes the time, so a refusal leaves the PC alone.
    EXPECT_TRUE(pcClock.asked.empty());
    EXPECT_EQ(deviceClock(), "051224 093005");
}

TEST_F(DeviceClockWork, APcClockThatCannotBeSetIsToldWithTheReason) {
    pcClock.refusal = "no right to set the clock";
    // The warning is the fixed text, a newline, then the reason the setter gave.
    const std::string told = std::string(text::kPcClockNotSet) + "\n" + "no right to set the clock";

    DeviceClock work(deps());
    work.dateChanged("6-12-2024");
    work.timeChanged("10:00:00");
    // Two Oks: programPc uses the first, and the second stays queued for programDevice's question
    // further down.
    prompter.answer(Answer::Ok).answer(Answer::Ok);
    work.programPc();
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0].text, text::kSavePcQuestion);
    EXPECT_EQ(prompter.shown()[1].text, told);
    EXPECT_EQ(prompter.shown()[1].icon, MsgIcon::Warning);
    EXPECT_TRUE(setClockCommands().empty()) << "the PC alone";

    // Programming the device: the device takes it, the PC's refusal is told.
    work.programDevice();
    EXPECT_EQ(deviceClock(), "061224 100000");
    // Four boxes in order: the PC question, its warning, the device question, and the PC warning
    // again.
    ASSERT_EQ(prompter.shown().size(), 4u);
    EXPECT_EQ(prompter.shown()[3].text, told);
    EXPECT_EQ(pcClock.asked.size(), 2u);
}

TEST_F(DeviceClockWork, NoComponentIsToldWhenProgramming) {
    auto d = deps();
    // A getter that returns no component.
    d.box = [] { return static_cast<IBox*>(nullptr); };
    DeviceClock work(std::move(d));
    work.showPcClock();
    work.tick();  // quietly: the device column stays
    EXPECT_EQ(work.device(), (ClockColumn{text::kNoDate, text::kNoTime}));
    prompter.answer(Answer::Ok);
    work.programDevice();
    // The missing component is told only after the question is answered Ok.
    EXPECT_EQ(prompter.texts().back(), text::kRtcNoComponent);
    EXPECT_TRUE(pcClock.asked.empty());
}

TEST_F(DeviceClockWork, TheServerIsAskedOffTheRefreshOneQuestionAtATime) {
    GatedServerTime server("05/12/2024|09:30:04");
    DeviceClock work(deps("https://tax.example.gr", server.ask()));
    // The tick returns while the server call waits at the closed gate, so the question runs apart
    // from the refresh.
    work.tick();
    ASSERT_TRUE(server.waitForCalls(1));
    // The question is still out: the next refreshes run on and ask nothing more.
    work.tick();
    work.tick();
    EXPECT_EQ(server.calls(), 1u);
    EXPECT_EQ(work.server(), (ClockColumn{text::kNoDate, text::kNoTime}));
    // The device column still updates, so a pending server question does not hold up the refresh.
    EXPECT_EQ(work.device(), (ClockColumn{"05-12-24", "09:30:05"}));

    server.open();
    // The answer is shown at a refresh after it came, which asks again.
    for (int i = 0; i < 1000 && work.server().date == text::kNoDate; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        work.tick();
    }
    EXPECT_EQ(work.server(), (ClockColumn{"05-12-2024", "09:30:04"}));
    EXPECT_EQ(work.serverProblem(), "");
    // The refresh that shows the answer asks the server again.
    EXPECT_TRUE(server.waitForCalls(2));
    // The server text goes to the call unchanged.
    EXPECT_EQ(server.servers()[0], "https://tax.example.gr");
}

TEST_F(DeviceClockWork, AServerWithoutAnAnswerKeepsTheColumnAndSaysWhy) {
    GatedServerTime server("!connection refused");
    // Opened at once, so every call fails right away with the text after "!".
    server.open();
    DeviceClock work(deps("https://tax.example.gr", server.ask()));
    for (int i = 0; i < 1000 && work.serverProblem().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        work.tick();
    }
    // The "!" prefix is gone; only the reason is kept.
    EXPECT_EQ(work.serverProblem(), "connection refused");
    EXPECT_EQ(work.server(), (ClockColumn{text::kNoDate, text::kNoTime}));
}

TEST_F(DeviceClockWork, TheServerColumnFromARealServer) {
    // 6 November 1994, 08:49:37 UTC, shown two hours east.
    testing::EasternTimeZone eastern;
    // A local server whose reply carries the given status line and date, so getServerDateTimeraw
    // works over a real connection.
    testing::HttpDateServer web({"HTTP/1.1 200 OK", "Sun, 06 Nov 1994 08:49:37 GMT"});
    DeviceClock work(deps(web.url(), [](const std::string& s) { return getServerDateTimeraw(s); }));
    for (int i = 0; i < 1000 && work.server().date == text::kNoDate; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        work.tick();
    }
    // 08:49:37 UTC plus two hours is 10:49:37, and the date comes back as DD-MM-YYYY.
    EXPECT_EQ(work.server(), (ClockColumn{"06-11-1994", "10:49:37"})) << work.serverProblem();
}

}  // namespace
}  // namespace quon::tool
