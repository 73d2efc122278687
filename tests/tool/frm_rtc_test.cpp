// The clock window (FrmRTC) on the offscreen platform, over the device
// component and its emulated device: the refresh, what stops it, programming
// the device's clock and the PC's (the PC clock is a recorder here: this
// machine's clock is never touched), and the tax server's column from a web
// server on loopback.

#include "tool/frm_rtc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <cstdlib>

#include "common/net/server_time.h"
#include "common/process_runner.h"
#include "support/http_date_server.h"
#include "support/modal_window.h"
#include "support/qt_app.h"
#include "tests/tool/device_clock_fixture.h"
#include "tests/tool/typed_keys.h"
#include "tool/device_clock_texts.h"
#include "tool/task_windows.h"
#include "tool/tool_texts.h"

namespace quon::testing {
namespace {
using tool::FrmRTC;
namespace text = tool::text;

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

class ClockWindow : public DeviceClockFixture {
protected:
    ClockWindow() { qtApp(); }
    std::unique_ptr<FrmRTC> open(tool::DeviceClockDeps d) {
        auto w = std::make_unique<FrmRTC>(std::move(d));
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        return w;
    }
    // Waits for the timer's refreshes until the device column shows `date`.
    static bool deviceShows(FrmRTC& w, const char* date) {
        return processEventsUntil([&] { return w.TxtDateFp()->text() == q(date); }, 5000);
    }
};

TEST_F(ClockWindow, OpensWithThePcClockAndRefreshesTheDevicesTwiceASecond) {
    auto w = open(deps());
    EXPECT_EQ(w->windowTitle(), q(text::kTitle));
    EXPECT_EQ(w->TxtDate()->text(), QStringLiteral("5-12-2024"));
    EXPECT_EQ(w->TxtTime()->text(), QStringLiteral("09:30:05"));
    EXPECT_EQ(w->work().Date2System(), "5/12/2024");
    EXPECT_EQ(w->RtUpd()->text(), q(text::kContinuousRefresh));
    EXPECT_TRUE(w->RtUpd()->isChecked());
    EXPECT_TRUE(w->RtUpd()->hasFocus());
    EXPECT_TRUE(w->RTC()->isActive());
    EXPECT_EQ(w->RTC()->interval(), 500);
    EXPECT_EQ(w->CmdD2FP()->toolTip(), q(text::kProgramDeviceTip));
    EXPECT_EQ(w->save()->toolTip(), q(text::kSavePcTip));
    EXPECT_TRUE(w->save()->isDefault());
    ASSERT_NE(w->cmDexit(), nullptr);
    for (const char* caption : {text::kRtcHeading, text::kPcColumn, text::kDeviceColumn, text::kServerColumn,
                                text::kDateCaption, text::kTimeCaption}) {
        bool found = false;
        for (QLabel* label : w->findChildren<QLabel*>()) found = found || label->text() == q(caption);
        EXPECT_TRUE(found) << caption;
    }

    // The device column after a refresh: the device runs on the PC's clock here.
    clock->set({2024, 12, 5, 9, 30, 6, 0});
    ASSERT_TRUE(deviceShows(*w, "05-12-24"));
    EXPECT_EQ(w->TxtTimeFp()->text(), QStringLiteral("09:30:06"));
    EXPECT_EQ(w->TxtTime()->text(), QStringLiteral("09:30:06"));
    EXPECT_EQ(w->TxtTime()->selectedText(), QStringLiteral("09:30:06"));
    // No server given: the server column keeps its first texts and no server is asked.
    EXPECT_EQ(w->txtServerDt()->text(), q(text::kNoDate));
    EXPECT_EQ(w->txtServertm()->text(), q(text::kNoTime));
    EXPECT_EQ(unexpectedServerCalls, 0);
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(ClockWindow, ClickingIntoABoxStopsTheRefreshSoTheTypedClockIsProgrammed) {
    auto w = open(deps());
    clickInto(w->TxtTime());
    EXPECT_FALSE(w->RtUpd()->isChecked());
    EXPECT_FALSE(w->RTC()->isActive());
    typeKeys(w->TxtTime(), QStringLiteral("9.5.3"));
    EXPECT_EQ(w->TxtTime()->text(), QStringLiteral("9:5:3"));
    clickInto(w->TxtDate());
    typeKeys(w->TxtDate(), QStringLiteral("1.2.2025"));
    EXPECT_EQ(w->TxtDate()->text(), QStringLiteral("1-2-2025"));
    EXPECT_EQ(w->work().Date2System(), "1-2-2025");
    EXPECT_EQ(w->work().Time2System(), "9:5:3");

    prompter.answer(Answer::Ok);
    w->CmdD2FP()->click();
    EXPECT_EQ(setClockCommands(), std::vector<std::string>{"T/010225/090503/"});
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{text::kSaveDeviceQuestion});
    EXPECT_EQ(deviceClock(), "010225 090503");
    ASSERT_EQ(pcClock.asked.size(), 1u);
    EXPECT_TRUE(sameMoment(pcClock.asked[0], {2025, 2, 1, 9, 5, 3, 0}));

    // Ticked again: the device column shows what the device now keeps, the PC column the PC's clock.
    w->RtUpd()->click();
    EXPECT_TRUE(w->RTC()->isActive());
    ASSERT_TRUE(deviceShows(*w, "01-02-25"));
    EXPECT_EQ(w->TxtTimeFp()->text(), QStringLiteral("09:05:03"));
    EXPECT_EQ(w->TxtDate()->text(), QStringLiteral("5-12-2024"));
}

TEST_F(ClockWindow, APcClockThatMayNotBeSetIsToldNeverPretended) {
    pcClock.refusal = text::kPcClockNoRight;
    auto w = open(deps());
    clickInto(w->TxtTime());
    typeKeys(w->TxtTime(), QStringLiteral("10.00.00"));
    prompter.answer(Answer::Ok);
    w->save()->click();
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0].text, text::kSavePcQuestion);
    EXPECT_EQ(prompter.shown()[0].title, text::kSaveTitle);
    EXPECT_EQ(prompter.shown()[1].text, std::string(text::kPcClockNotSet) + "\n" + text::kPcClockNoRight);
    EXPECT_EQ(prompter.shown()[1].icon, MsgIcon::Warning);
    EXPECT_EQ(prompter.shown()[1].title, text::kTitle);
    ASSERT_EQ(pcClock.asked.size(), 1u);
    EXPECT_TRUE(sameMoment(pcClock.asked[0], {2024, 12, 5, 10, 0, 0, 0}));
    EXPECT_TRUE(setClockCommands().empty()) << "the PC's clock alone";
}

TEST_F(ClockWindow, AWrongDateIsToldAndNothingIsSent) {
    auto w = open(deps());
    clickInto(w->TxtDate());
    typeKeys(w->TxtDate(), QStringLiteral("31.4.2024"));
    w->CmdD2FP()->click();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{text::kWrongDate});
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(setClockCommands().empty());
    EXPECT_TRUE(pcClock.asked.empty());
    EXPECT_EQ(deviceClock(), "051224 093005");
}

TEST_F(ClockWindow, AnInactiveWindowRestsTheRefresh) {
    auto w = open(deps());
    ASSERT_TRUE(w->RTC()->isActive());
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(w.get(), &deactivate);
    EXPECT_FALSE(w->RTC()->isActive());
    // The check box loses the focus with the window: it stays ticked.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w->RtUpd(), &away);
    EXPECT_TRUE(w->RtUpd()->isChecked());
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w.get(), &activate);
    EXPECT_TRUE(w->RTC()->isActive());

    // Unticked, the window's return does not start it.
    w->RtUpd()->click();
    EXPECT_FALSE(w->RTC()->isActive());
    QCoreApplication::sendEvent(w.get(), &deactivate);
    QCoreApplication::sendEvent(w.get(), &activate);
    EXPECT_FALSE(w->RTC()->isActive());
}

// Passes every box on to the scripted prompter, and looks at the window while a question waits.
class WatchingPrompter final : public IPrompter {
public:
    WatchingPrompter(IPrompter& inner, std::function<void()> watch) : inner_(inner), watch_(std::move(watch)) {}
    void message(const Message& m) override { inner_.message(m); }
    Answer question(const Question& q) override {
        watch_();
        return inner_.question(q);
    }
    std::optional<std::string> input(const InputRequest& r) override { return inner_.input(r); }

private:
    IPrompter& inner_;
    std::function<void()> watch_;
};

TEST_F(ClockWindow, NoRefreshCallsTheDeviceWhileAQuestionWaits) {
    FrmRTC* window = nullptr;
    bool refreshingDuringQuestion = true;
    WatchingPrompter watching(prompter, [&] { refreshingDuringQuestion = window->RTC()->isActive(); });
    auto d = deps();
    auto w = open({watching, d.box, d.clock, d.pcClock, d.serverTime, d.port, d.server});
    window = w.get();
    ASSERT_TRUE(w->RTC()->isActive());
    // Enter on the ticked check box presses the default button: the refresh is still on.
    prompter.answer(Answer::Cancel);
    w->save()->click();
    EXPECT_FALSE(refreshingDuringQuestion);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{text::kSavePcQuestion});
    EXPECT_TRUE(w->RtUpd()->isChecked());
    EXPECT_TRUE(w->RTC()->isActive()) << "it goes on after";
}

// The click on CmdD2FP takes the focus from the refresh's check box, so the
// refresh stops there; the question may then wait for a minute. Both clocks
// get the time of the answer, not the time of the click.
TEST_F(ClockWindow, ProgrammingFollowingThePcClockSetsTheTimeOfTheAnswer) {
    struct Case {
        const char* button;
        bool device;
    } cases[] = {{"CmdD2FP", true}, {"save", false}};
    for (const Case& c : cases) {
        clock->set({2024, 12, 5, 9, 30, 5, 0});
        pcClock.asked.clear();
        WatchingPrompter watching(prompter, [&] { clock->set({2024, 12, 5, 9, 31, 40, 0}); });
        auto d = deps();
        auto w = open({watching, d.box, d.clock, d.pcClock, d.serverTime, d.port, d.server});
        ASSERT_TRUE(w->RtUpd()->isChecked());
        QPushButton* button = c.device ? w->CmdD2FP() : w->save();
        button->setFocus(Qt::MouseFocusReason);  // as the click's press does
        EXPECT_FALSE(w->RtUpd()->isChecked()) << c.button;
        prompter.answer(Answer::Ok);
        button->click();
        if (c.device) {
            EXPECT_EQ(setClockCommands().back(), "T/051224/093140/");
        }
        ASSERT_EQ(pcClock.asked.size(), 1u) << c.button;
        EXPECT_TRUE(sameMoment(pcClock.asked[0], {2024, 12, 5, 9, 31, 40, 0})) << c.button;
    }
}

TEST_F(ClockWindow, TheServerColumnFromTheServersDate) {
    EasternTimeZone eastern;
    HttpDateServer web({"HTTP/1.1 200 OK", "Sun, 06 Nov 1994 08:49:37 GMT"});
    auto w = open(deps(web.url(), [](const std::string& s) { return getServerDateTimeraw(s); }));
    EXPECT_TRUE(processEventsUntil([&] { return w->txtServerDt()->text() != q(text::kNoDate); }, 10000));
    EXPECT_EQ(w->txtServerDt()->text(), QStringLiteral("06-11-1994"));
    EXPECT_EQ(w->txtServertm()->text(), QStringLiteral("10:49:37"));
    EXPECT_EQ(w->txtServerDt()->toolTip(), QString());
    EXPECT_EQ(web.requests().front(), "HEAD / HTTP/1.1");

    // A server address that is not http or https is never asked; the reason is at hand.
    auto refused = open(deps("file:///etc/hostname", [](const std::string& s) { return getServerDateTimeraw(s); }));
    EXPECT_TRUE(processEventsUntil([&] { return !refused->txtServerDt()->toolTip().isEmpty(); }, 10000));
    EXPECT_EQ(refused->txtServerDt()->text(), q(text::kNoDate));
}

TEST_F(ClockWindow, StartedAsTheRtcTaskAndClosedWithItsExitButton) {
    PosixProcessRunner runner;
    tool::ToolContext context{
        prompter, [this] { return &box; }, *clock, runner, componentDir.path(), componentDir.path(), "com1", ""};
    QString shownDate;
    whenModal<FrmRTC>([&](FrmRTC& w) {
        processEventsUntil([&] { return w.TxtDateFp()->text() != q(text::kNoDate); }, 5000);
        shownDate = w.TxtDateFp()->text();
        w.cmDexit()->click();
    });
    tool::runFrmRTC(context);
    EXPECT_EQ(shownDate, QStringLiteral("05-12-24"));
    EXPECT_TRUE(setClockCommands().empty());
}

}  // namespace
}  // namespace quon::testing
