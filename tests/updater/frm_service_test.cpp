// The service window on the offscreen platform: Start and Stop, the status
// line, the tray menu and the options entry, over a cycle that counts ticks.
#include "updater/frm_service.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "support/qt_app.h"
#include "updater/window_texts.h"

namespace quon::updater {
namespace {

// Sets started on start() and clears it on stop(). It counts each tick() and returns whatever
// status the test set last, so a test can see when the window drives the cycle and what a tick
// leaves on the label.
class CountingCycle final : public IUploadCycle {
public:
    void start() override { started = true; }
    void stop() override { started = false; }
    std::optional<std::string> tick() override {
        ++ticks;
        return status;
    }
    int ticks = 0;
    bool started = false;
    std::optional<std::string> status;
};

std::string label(const FrmService& w) { return w.lblstat()->text().toStdString(); }
// With a start position of 0, rfind can only match at index 0, so this is a prefix test.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

class FrmServiceTest : public ::testing::Test {
protected:
    FrmServiceTest() { quon::testing::qtApp(); }
    CountingCycle cycle_;
};

TEST_F(FrmServiceTest, ItsControlsAndMenusSayWhatTheyShould) {
    // The second argument builds the options dialog; no test here opens it except the last.
    FrmService w(cycle_, nullptr);
    EXPECT_EQ(w.windowTitle().toStdString(), "quonUpdater");
    EXPECT_EQ(w.cmdStart()->text().toStdString(), text::kStart);
    EXPECT_EQ(w.cmdStop()->text().toStdString(), text::kStop);
    EXPECT_TRUE(w.cmdStart()->isEnabled());
    EXPECT_FALSE(w.cmdStop()->isEnabled());
    EXPECT_EQ(w.mnu()->text().toStdString(), "Επιλογές");
    EXPECT_EQ(w.sysMenu()->title().toStdString(), "quonUpdater");
    ASSERT_EQ(w.sysMenu()->actions().size(), 2);
    EXPECT_EQ(w.sysMenu()->actions()[0]->text().toStdString(), "Εμφάνιση");
    EXPECT_EQ(w.sysMenu()->actions()[1]->text().toStdString(), "Απόκρυψη");
    EXPECT_TRUE(w.lblstat()->font().bold());
    EXPECT_FALSE(w.svrTimer()->isActive());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::Tool));  // not in the taskbar
}

TEST_F(FrmServiceTest, StartUpShowsItAtTheCornerAndHidesItTenSecondsLater) {
    FrmService w(cycle_, nullptr);
    // startUp(false) shows the window and the start time, but does not start the cycle. It arms a
    // 10000 ms timer that hides the window.
    w.startUp(false);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(startsWith(label(w), "Η εφαρμογή εκκινήθηκε στις ")) << label(w);
    EXPECT_FALSE(w.svrTimer()->isActive());
    EXPECT_TRUE(w.cmdStart()->isEnabled());
    EXPECT_TRUE(w.trayTimer()->isActive());
    EXPECT_EQ(w.trayTimer()->interval(), 10000);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame's bottom-right corner sits on the bottom-right corner of the screen's available
    // area.
    EXPECT_EQ(w.frameGeometry().right(), screen.right());
    EXPECT_EQ(w.frameGeometry().bottom(), screen.bottom());

    // Called directly instead of waiting ten seconds for the timer.
    w.trayTimerTick();
    EXPECT_FALSE(w.trayTimer()->isActive());
    // The offscreen platform has no tray: the window stays where it can be reached.
    EXPECT_EQ(w.isVisible(), !QSystemTrayIcon::isSystemTrayAvailable());
}

TEST_F(FrmServiceTest, AutoStartPressesStartAtOnce) {
    FrmService w(cycle_, nullptr);
    // startUp(true) acts as a click on Start. The status line moves to the row of the Start
    // button, and Stop later moves it to the Stop button's row.
    w.startUp(true);
    EXPECT_TRUE(startsWith(label(w), "Το service εκκινήθηκε στις ")) << label(w);
    EXPECT_TRUE(w.svrTimer()->isActive());
    EXPECT_EQ(w.svrTimer()->interval(), 10000);
    EXPECT_FALSE(w.cmdStart()->isEnabled());
    EXPECT_TRUE(w.cmdStop()->isEnabled());
    EXPECT_EQ(w.lblstat()->y(), w.cmdStart()->y());
}

TEST_F(FrmServiceTest, StopEndsTheTicksAndSaysWhen) {
    FrmService w(cycle_, nullptr);
    w.startUp(false);
    w.cmdStart()->click();
    ASSERT_TRUE(w.svrTimer()->isActive());
    EXPECT_TRUE(cycle_.started);
    w.cmdStop()->click();
    EXPECT_FALSE(cycle_.started);
    EXPECT_FALSE(w.svrTimer()->isActive());
    EXPECT_TRUE(w.cmdStart()->isEnabled());
    EXPECT_FALSE(w.cmdStop()->isEnabled());
    EXPECT_EQ(w.lblstat()->y(), w.cmdStop()->y());
    EXPECT_TRUE(startsWith(label(w), "Το service διακόπηκε στις ")) << label(w);
    // Ticks come only from svrTimer firing, and the test never lets the event loop run long enough
    // for that.
    EXPECT_EQ(cycle_.ticks, 0);
}

TEST_F(FrmServiceTest, ATickShowsTheStatusTheCycleLeft) {
    FrmService w(cycle_, nullptr);
    w.startUp(true);
    const std::string started = label(w);
    // A tick that returns nullopt leaves the label as it was; a status string replaces the label
    // exactly.
    w.svrTimerTick();  // a tick that sets nothing
    EXPECT_EQ(label(w), started);
    cycle_.status = "ΕΑΦΔΣΣ ABC12345678 επίκ στις 1/2/2025 10:00:00(60)";
    w.svrTimerTick();
    EXPECT_EQ(label(w), *cycle_.status);
    EXPECT_EQ(cycle_.ticks, 2);
}

TEST_F(FrmServiceTest, TheTrayMenuShowsAndHidesIt) {
    FrmService w(cycle_, nullptr);
    w.startUp(false);
    // Stopped so that only the menu hides the window. Action 1 hides it, and action 0 shows it
    // again and restarts the hiding timer.
    w.trayTimer()->stop();
    w.sysMenu()->actions()[1]->trigger();
    EXPECT_FALSE(w.isVisible());
    w.sysMenu()->actions()[0]->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.trayTimer()->isActive());  // it hides again later
}

TEST_F(FrmServiceTest, OptionsOpenBesideItAndTheHidingWaitsTillTheyClose) {
    bool trayTimerWhileOpen = true;
    QPoint optionsAt;
    QSize optionsSize;
    FrmService* service = nullptr;
    // The factory builds the dialog. A zero-delay single shot runs once the dialog's event loop
    // starts: it records the tray timer's state and the dialog's geometry, then rejects the
    // dialog. By the time trigger() returns, all of this has already run.
    FrmService w(cycle_, [&](QWidget* parent) {
        auto dialog = std::make_unique<QDialog>(parent);
        dialog->setFixedSize(370, 274);
        QDialog* d = dialog.get();
        QTimer::singleShot(0, d, [&, d] {
            trayTimerWhileOpen = service->trayTimer()->isActive();
            optionsAt = d->pos();
            optionsSize = d->size();
            d->reject();
        });
        return dialog;
    });
    // Set before mnu is triggered; the lambda reads service only while the dialog is open.
    service = &w;
    w.startUp(false);
    w.mnu()->trigger();
    EXPECT_FALSE(trayTimerWhileOpen);
    EXPECT_TRUE(w.trayTimer()->isActive());
    // The dialog's right edge meets the window's left edge. Its bottom sits one pixel past
    // availableGeometry().bottom(), because a QRect's bottom is its last row.
    EXPECT_EQ(optionsAt.x() + optionsSize.width(), w.x());
    EXPECT_EQ(optionsAt.y() + optionsSize.height(), QGuiApplication::primaryScreen()->availableGeometry().bottom() + 1);
}

}  // namespace
}  // namespace quon::updater
