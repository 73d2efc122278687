// The window options of quonOptions.ini applied to QuonDriver's real main
// and status windows on the offscreen platform: their boxes, where the
// status window opens, the position it keeps in frmPrint.pos, and its
// special drawing.
#include "common/settings/window_options.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "common/settings/special_drawing.h"
#include "common/settings/window_position.h"
#include "driver/engine/window/frm_print.h"
#include "driver/operations/signing_control.h"
#include "support/driver_app.h"
#include "support/window_requests.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::closeFromWindowManager;
using quon::testing::minimizeFromWindowManager;
using quon::testing::processEventsUntil;
using quon::testing::shownNormally;

// Fixture that starts the real driver with a Param.ini holding only "com1". Each test writes
// quonOptions.ini before startDriver, because the options are read when the driver starts.
class WindowOptionsTest : public quon::testing::DriverAppTest {
protected:
    WindowOptionsTest() { param("com1\r\n"); }
    ~WindowOptionsTest() override {
        // Checks both app_ and the window first, because a test can fail before either exists.
        if (app_ && app_->statusWindow()) app_->statusWindow()->unload();
    }
    void options(const std::string& lines) { appDir_.write("quonOptions.ini", lines); }
    // Started with the device found, the program's ends counted.
    void startDriver() {
        // The "-c" switch line. The assert stops the test when the device status box does not read
        // "On-Line".
        start("-c");
        ASSERT_EQ(statBox(), "On-Line");
        // Both windows' endProgram is replaced with a counter, so a test can see how often the
        // program would have ended.
        window().endProgram = [this] { ++ends_; };
        app_->statusWindow()->endProgram = [this] { ++ends_; };
    }
    FrmPrint& status() { return *app_->statusWindow(); }
    void startSigning() {
        app_->signing()->StartSign_Click();
        ASSERT_TRUE(status().loaded());
        // Lets the shown window settle before its position is read.
        QApplication::processEvents();
    }
    void endSigning() { app_->signing()->EndSign_Click(); }
    // The corner the status window opens in without options: 410 twips above the bottom edge.
    QPoint bottomRight() {
        // 410 twips at 1440 per inch on a 96-pixel-per-inch screen is 410*96/1440, which integer
        // division makes 27 pixels above the bottom edge.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return {screen.width() - status().frameGeometry().width(),
                screen.height() - status().frameGeometry().height() - 410 * 96 / 1440};
    }
    std::string positionFile() { return currentDir_.read("frmPrint.pos"); }
    int ends_ = 0;
};

// "abc" is not a truth value, so the file stops at its first line and OptionsLoaded stays false.
// None of the later lines then counts, not even the status window's lines, so both windows keep
// their boxes and the status window opens in the corner.
TEST_F(WindowOptionsTest, AFileThatStopsAtItsFirstLineAppliesNothing) {
    options(
        "0formCancel = abc\r\n0formMin = True\r\n1formCancel = True\r\n1formPositionXY = True\r\n"
        "1formPosX = 1500\r\n1formPosY = 1500\r\n");
    startDriver();
    EXPECT_FALSE(app_->flags().OptionsLoaded);
    EXPECT_TRUE(window().windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(app_->controller()->noMinimizeMain());

    startSigning();
    EXPECT_EQ(status().pos(), bottomRight());
    EXPECT_TRUE(status().windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(status().noMinimizeStatus());
}

// Each case writes the status-window options straight into WindowOptions()[1] and lays
// frmPrint.pos down afresh. Positions are kept in twips: X 900 and Y 450 give (60, 30) pixels, and
// a kept {1500, 3000} gives (100, 200).
TEST_F(WindowOptionsTest, TheStatusWindowOpensWhereItsOptionsSay) {
    options("1formCancel = False\r\n");
    startDriver();
    ASSERT_TRUE(app_->flags().OptionsLoaded);
    struct Case {
        const char* what;
        bool last, xy;
        bool positionFile;
        QPoint at;  // nothing: the bottom-right corner
    } cases[] = {
        {"neither: the corner", false, false, true, {}},
        {"the last position", true, false, true, {100, 200}},
        {"the last position, never kept", true, false, false, {0, 0}},
        {"x,y", false, true, true, {60, 30}},
        {"both: x,y wins", true, true, true, {60, 30}},
    };
    for (const Case& c : cases) {
        // As the security window's save leaves them: they count from the next start of signing.
        clsOptions& o = WindowOptions()[1];
        o.formPositionLast = c.last;
        o.formPositionXY = c.xy;
        o.formPosX = 900;
        o.formPosY = 450;
        // The file is removed first so the "never kept" case really finds none.
        fs::remove(currentDir_ / "frmPrint.pos");
        if (c.positionFile) currentDir_.write("frmPrint.pos", encodeWindowPosition({1500, 3000}));
        startSigning();
        // A null point means the corner only when the last position is not asked for. With
        // formPositionLast set and no file, the window opens at (0, 0), which is also a null
        // QPoint.
        EXPECT_EQ(status().pos(), c.at.isNull() && !c.last ? bottomRight() : c.at) << c.what;
        status().move(1, 1);  // so that the closing writes a place no case expects
        endSigning();
    }
}

// Closing normally writes the pixel position (60, 90) as {900, 1350} twips, 15 twips to the pixel.
// Closing from the minimised state writes nothing, so the next start returns to (60, 90) and not
// to (120, 150).
TEST_F(WindowOptionsTest, TheStatusWindowComesBackWhereItWasUnlessClosedMinimised) {
    options("1formPositionLast = True\r\n");
    startDriver();
    startSigning();
    status().move(60, 90);
    endSigning();
    EXPECT_EQ(positionFile(), encodeWindowPosition({900, 1350}));

    startSigning();
    EXPECT_EQ(status().pos(), QPoint(60, 90));
    status().move(120, 150);
    status().showMinimized();
    QApplication::processEvents();
    status().cmDexit_Click();  // the exit button of the minimised window
    ASSERT_FALSE(status().loaded());
    EXPECT_EQ(positionFile(), encodeWindowPosition({900, 1350})) << "closed minimised: kept as it was";

    startSigning();
    EXPECT_EQ(status().pos(), QPoint(60, 90));
}

// With the close and minimise boxes taken away and stay-on-top set, a close from the window
// manager is refused and signing goes on. A minimise is undone, and the window returns to its
// corner.
TEST_F(WindowOptionsTest, AStatusWindowWithoutBoxesRefusesTheWindowManager) {
    options("1formCancel = True\r\n1formShowOnTop = True\r\n1formMin = True\r\n");
    startDriver();
    startSigning();
    EXPECT_TRUE(status().isVisible());
    EXPECT_FALSE(status().windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(status().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(status().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(status().noMinimizeStatus());

    EXPECT_FALSE(closeFromWindowManager(status()));
    EXPECT_TRUE(status().loaded()) << "signing goes on";
    minimizeFromWindowManager(status());
    EXPECT_TRUE(processEventsUntil([&] { return shownNormally(status()); }));
    EXPECT_EQ(status().pos(), bottomRight());

    // Options taken away count from the next start of signing.
    endSigning();
    // Cleared only after signing has ended; the test expects the cleared options to count from the
    // next start of signing.
    WindowOptions()[1] = clsOptions{};
    startSigning();
    EXPECT_TRUE(status().windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(status().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(status().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(status().noMinimizeStatus());
}

// The same three options with the "0" prefix apply to the main window. A close from the window
// manager is refused without ending the program, and minimising is undone every time.
TEST_F(WindowOptionsTest, AMainWindowWithoutBoxesRefusesTheWindowManager) {
    options("0formCancel = True\r\n0formShowOnTop = True\r\n0formMin = True\r\n");
    startDriver();
    ASSERT_TRUE(window().isVisible());
    EXPECT_FALSE(window().windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(app_->controller()->noMinimizeMain());

    EXPECT_FALSE(closeFromWindowManager(window()));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(ends_, 0);

    // Every activation sets the caption and takes the minimise box away again.
    for (int i = 0; i < 2; ++i) {
        // activate is expected to return false each time while still leaving the window visible.
        EXPECT_FALSE(app_->controller()->activate());
        EXPECT_FALSE(window().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_TRUE(window().isVisible());
        minimizeFromWindowManager(window());
        EXPECT_TRUE(processEventsUntil([&] { return shownNormally(window()); }));
    }

    window().action(MenuItem::Exit)->trigger();  // "Έξοδος" still ends the program
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(ends_, 1);
}

// formLoadGui makes the status window use a drawing kept in frmprint.fmp. Saving writes five
// records in a fixed order, the form first, and the error labels are kept visible in it.
TEST_F(WindowOptionsTest, TheSpecialDrawingOfTheStatusWindow) {
    options("1formLoadGui = True\r\n");
    startDriver();
    startSigning();
    status().saveSpecialDrawing();
    auto saved = readSpecialDrawing(appDir_ / "frmprint.fmp");
    ASSERT_TRUE(saved.ok());
    ASSERT_EQ(saved->size(), 5u);
    const char* names[] = {"FrmPrint", "LBLStat", "ErrL1", "ErrL2", "cmDexit"};
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ((*saved)[k].name, names[k]);
    EXPECT_TRUE((*saved)[3].visible) << "the error labels, hidden at rest, are part of the design";
    endSigning();

    // A drawing that takes the exit button out, and moves the stage label.
    std::vector<SpecialDrawingRecord> drawing = *saved;
    // Top and left are twips: 150 and 300 become the label position (20, 10) in pixels,
    // 300*96/1440 and 150*96/1440.
    drawing[1].top = 150;
    drawing[1].left = 300;
    drawing[4].visible = false;
    ASSERT_TRUE(writeSpecialDrawing(appDir_ / "frmprint.fmp", drawing).ok());
    startSigning();
    QWidget* exit = status().findChild<QWidget*>(QStringLiteral("cmDexit"));
    // A control made invisible by the drawing is moved beyond its own size to negative
    // coordinates, outside the window, rather than only being hidden.
    EXPECT_LT(exit->x(), -exit->width());
    EXPECT_LT(exit->y(), -exit->height());
    EXPECT_EQ(status().LBLStat()->pos(), QPoint(20, 10));
    EXPECT_EQ(status().pos(), bottomRight()) << "its place is still the options' to say";

    // An error shows where the drawing put its labels.
    status().showErrors("Λάθος: -5", "reply");
    QApplication::processEvents();
    EXPECT_TRUE(status().ErrL2()->isVisible());
    EXPECT_GE(status().ErrL2()->y(), 0);
    EXPECT_GE(status().ErrL2()->x(), 0);

    // Deleting the drawing removes the file itself.
    status().deleteSpecialDrawing();
    EXPECT_FALSE(fs::exists(appDir_ / "frmprint.fmp"));
}

}  // namespace
}  // namespace quon
