// The window functions of the window options on the offscreen platform: the
// boxes they remove stay removed against requests from the window manager,
// while the program still closes and minimises its windows itself.
#include "common/qt/window_functions.h"

#include <gtest/gtest.h>

#include "support/qt_app.h"
#include "support/window_requests.h"

namespace quon {
namespace {
using testing::processEventsUntil;

// A shown window that counts how often it was hidden.
class Window final : public QWidget {
public:
    // Moves the window to a known position and shows it, then processes events, so that the tests
    // can check the position is kept and can send window-manager requests to a window that is on
    // screen.
    Window() {
        resize(200, 100);
        move(40, 50);
        show();
        QApplication::processEvents();
    }
    int hides = 0;
    int minimizedSeen = 0;

protected:
    // Counting hides lets a test see whether a flag change hid the window and showed it again.
    void hideEvent(QHideEvent* e) override {
        ++hides;
        QWidget::hideEvent(e);
    }
    void changeEvent(QEvent* e) override {
        // Counts only the state changes that leave the window minimised, so a minimise that was
        // undone before it took effect counts 0.
        if (e->type() == QEvent::WindowStateChange && isMinimized()) ++minimizedSeen;
        QWidget::changeEvent(e);
    }
};

TEST(WindowFunctions, TwipsAtTheScreensResolution) {
    testing::qtApp();
    QWidget w;
    // The offscreen screen reports 96 dpi, so one pixel is 15 twips.
    ASSERT_EQ(w.screen()->logicalDotsPerInchX(), 96.0) << "the offscreen screen; the cases below assume it";
    struct Case {
        int twips, pixels;
    } cases[] = {{1440, 96}, {15, 1}, {410, 27}, {-3855, -257}, {0, 0}, {7, 0}, {8, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(twipsToPixelsX(w, c.twips), c.pixels) << c.twips;
        EXPECT_EQ(twipsToPixelsY(w, c.twips), c.pixels) << c.twips;
    }
    // The reverse direction multiplies by 15: 452×15 is 6780 and -37×15 is -555.
    EXPECT_EQ(pixelsToTwipsX(w, 452), 6780);
    EXPECT_EQ(pixelsToTwipsY(w, -37), -555);
}

TEST(WindowFunctions, NoCloseBoxRefusesTheWindowManagersClose) {
    testing::qtApp();
    Window w;
    ASSERT_TRUE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Changing window flags hides a shown widget in Qt. The expectations below require it to be
    // shown again at the same position.
    removeCloseBox(w);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) << "the other boxes stay";
    EXPECT_TRUE(w.isVisible()) << "shown again after its flags changed";
    EXPECT_EQ(w.pos(), QPoint(40, 50));

    // closeFromWindowManager gives false when the close request is refused.
    EXPECT_FALSE(testing::closeFromWindowManager(w));
    EXPECT_TRUE(w.isVisible());

    EXPECT_TRUE(w.close()) << "the program itself still closes it";
    EXPECT_FALSE(w.isVisible());

    // With its close box back, the window closes as before.
    w.setWindowFlag(Qt::WindowCloseButtonHint, true);
    w.show();
    EXPECT_TRUE(testing::closeFromWindowManager(w));
}

TEST(WindowFunctions, NoMinimiseBoxUndoesTheWindowManagersMinimise) {
    testing::qtApp();
    Window w;
    removeMinBox(w);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    const int hides = w.hides;
    // Applying removeMinBox to a window that already lacks the box must leave the hide count
    // unchanged.
    removeMinBox(w);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) << "applied again, the box stays removed";
    EXPECT_EQ(w.hides, hides) << "and the window is not hidden and shown again for nothing";

    testing::minimizeFromWindowManager(w);
    // The window manager's minimise is reversed: the window returns to its normal state without
    // ever having been seen as minimised.
    EXPECT_TRUE(processEventsUntil([&] { return testing::shownNormally(w); }));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.minimizedSeen, 0) << "the window never acts on a minimise it does not allow";

    // A minimise the program asks for itself is let through and counted once.
    w.showMinimized();  // the program's own minimise (the -s switch)
    QApplication::processEvents();
    EXPECT_TRUE(w.isMinimized());
    EXPECT_EQ(w.minimizedSeen, 1);
}

TEST(WindowFunctions, OnTopAndBackKeepTheWindowWhereItIs) {
    testing::qtApp();
    Window w;
    setOnTop(w, true);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pos(), QPoint(40, 50));
    setOnTop(w, false);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
}

// On a window not yet shown, the functions must neither show it nor set a position. WA_Moved stays
// false, and a position set before the calls stays as it was.
TEST(WindowFunctions, AWindowNotShownYetKeepsItsPlacingToTheWindowManager) {
    testing::qtApp();
    QWidget unplaced;
    removeCloseBox(unplaced);
    removeMinBox(unplaced);
    setOnTop(unplaced, true);
    EXPECT_FALSE(unplaced.testAttribute(Qt::WA_Moved)) << "the window manager still places it";
    EXPECT_FALSE(unplaced.isVisible());

    QWidget placed;
    placed.move(70, 80);
    removeCloseBox(placed);
    EXPECT_EQ(placed.pos(), QPoint(70, 80));
    EXPECT_FALSE(placed.isVisible());
}

}  // namespace
}  // namespace quon
