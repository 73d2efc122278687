// The special drawing of a window on the offscreen platform: saved from the
// window as it is, applied from a prepared file, and the controls a drawing
// marks invisible moved out of sight.
#include "common/qt/window_layout.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "common/settings/special_drawing.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
using testing::TempDir;

// A small window of four controls in a grid, as the status window is made.
struct DrawnWindow {
    // The stage and error labels share grid cell (0, 0), so the error label sits where the stage
    // label is. The error label is hidden at rest, yet a save still records it as visible, as the
    // first test checks.
    DrawnWindow() {
        window.setObjectName(QStringLiteral("TestWindow"));
        auto* grid = new QGridLayout(&window);
        stage->setObjectName(QStringLiteral("LBLStat"));
        error->setObjectName(QStringLiteral("ErrL1"));
        exit->setObjectName(QStringLiteral("cmDexit"));
        // StrongFocus gives both tab and click focus, so the apply test can see that an invisible
        // mark takes away only tab focus.
        exit->setFocusPolicy(Qt::StrongFocus);
        line->setObjectName(QString::fromUtf8("Γραμμή"));
        line->setFrameShape(QFrame::HLine);
        grid->addWidget(stage, 0, 0);
        grid->addWidget(error, 0, 0);
        grid->addWidget(exit, 0, 1);
        // The line spans row 1 across both columns; shaped as HLine, it is saved with end points
        // instead of a size.
        grid->addWidget(line, 1, 0, 1, 2);
        error->hide();  // at rest, as the program keeps it
        // Size and position are set after the grid so the loading tests can see them kept: 300x80
        // stays when the window record has no size, and (30, 45) stays when there is no drawing at
        // all.
        window.resize(300, 80);
        window.move(30, 45);
    }
    std::vector<QWidget*> controls() { return {stage, error, exit, line}; }

    // Members are built in declaration order, so this member makes the Qt application exist before
    // the QWidget members, which cannot be created without one.
    struct App {
        App() { testing::qtApp(); }
    } app;  // before the widgets
    QWidget window;
    QLabel* stage = new QLabel(QStringLiteral("stage"), &window);
    QLabel* error = new QLabel(&window);
    QToolButton* exit = new QToolButton(&window);
    QFrame* line = new QFrame(&window);
};

// Builds a record with a position and size in the file's units. Both colours start as the system
// value, which loading skips, so a control only gets a colour a test sets.
SpecialDrawingRecord record(int top, int left, int width, int height) {
    SpecialDrawingRecord r;
    r.top = top;
    r.left = left;
    r.width = width;
    r.height = height;
    r.foreColor = 0x80000012;  // a system colour: skipped
    r.backColor = 0x80000012;
    return r;
}

// Saving writes one record for the window and one for each control, in the order given, to a file
// named after the window's object name in lower case.
TEST(WindowLayout, SavedAsTheWindowIs) {
    TempDir app;
    DrawnWindow w;
    QPalette red = w.stage->palette();
    red.setColor(w.stage->foregroundRole(), QColor(0xFF, 0x00, 0x00));
    red.setColor(w.stage->backgroundRole(), QColor(0x11, 0x22, 0x33));
    w.stage->setPalette(red);
    QFont font(QStringLiteral("Courier New Greek"));
    font.setPointSizeF(13.5);
    w.stage->setFont(font);

    ASSERT_TRUE(saveLayout(w.window, w.controls(), app.path()).ok());
    auto records = readSpecialDrawing(app / "testwindow.fmp");
    ASSERT_TRUE(records.ok());
    ASSERT_EQ(records->size(), 5u) << "the window and its four controls";

    const SpecialDrawingRecord& window = (*records)[0];
    EXPECT_EQ(window.name, "TestWindow");
    // Positions and sizes are stored as 15 units per pixel; the window record uses its frame
    // geometry, and each control uses its place within the window.
    EXPECT_EQ(window.left, w.window.frameGeometry().x() * 15);
    EXPECT_EQ(window.top, w.window.frameGeometry().y() * 15);
    EXPECT_EQ(window.width, w.window.frameGeometry().width() * 15);

    const SpecialDrawingRecord& stage = (*records)[1];
    EXPECT_EQ(stage.name, "LBLStat");
    EXPECT_EQ(stage.left, w.stage->x() * 15);
    EXPECT_EQ(stage.top, w.stage->y() * 15);
    EXPECT_EQ(stage.width, w.stage->width() * 15);
    EXPECT_GT(stage.width, 0) << "placed by the window's layout before it is saved";
    // Colours are stored with red in the low byte, so QColor(0x11, 0x22, 0x33) becomes 0x00332211.
    EXPECT_EQ(stage.foreColor, 0x000000FFu) << "red as a Windows RGB value";
    EXPECT_EQ(stage.backColor, 0x00332211u);
    EXPECT_EQ(stage.fontName, "Courier New Greek");
    // The 13.5-point font is stored as the whole number 14.
    EXPECT_EQ(stage.fontSize, 14);
    EXPECT_TRUE(stage.visible);

    EXPECT_TRUE((*records)[2].visible) << "an error label hidden at rest is part of the design";
    EXPECT_EQ((*records)[3].name, "cmDexit");

    const SpecialDrawingRecord& line = (*records)[4];
    EXPECT_EQ(line.name, "\xC3\xF1\xE1\xEC\xEC\xDE") << "the name in Windows-1253";
    EXPECT_EQ(line.x1, w.line->x() * 15);
    // A frame shaped as a horizontal line is saved as x1..x2, from its left to its right edge at
    // one height, with width 0.
    EXPECT_EQ(line.x2, (w.line->x() + w.line->width()) * 15);
    EXPECT_EQ(line.y1, line.y2);
    EXPECT_EQ(line.width, 0) << "a line has end points, not a size";
}

TEST(WindowLayout, APreparedDrawingIsApplied) {
    TempDir app;
    DrawnWindow w;
    // Top 1500 and left 3000 put the window at (3000/15, 1500/15) = (200, 100). Zero width and
    // height leave its 300x80 size, and the name field is ignored.
    SpecialDrawingRecord window = record(1500, 3000, 0, 0);  // no size: skipped
    window.backColor = 0x00FFFFFF;
    window.name = "SomeOtherName";
    SpecialDrawingRecord stage = record(150, 300, 1500, 450);
    stage.foreColor = 0x00FF0000;  // blue
    stage.fontName = "Courier New Greek";
    stage.fontSize = 9;
    SpecialDrawingRecord error = record(600, 750, 3000, 300);
    error.visible = false;
    SpecialDrawingRecord exit = record(0, 0, 450, 450);
    exit.visible = false;
    ASSERT_TRUE(writeSpecialDrawing(app / "testwindow.fmp", {window, stage, error, exit}).ok());
    // The comma expression activates the layout first, so lineBefore holds the line's placed
    // geometry.
    const QRect lineBefore = (w.window.layout()->activate(), w.line->geometry());

    loadLayout(w.window, w.controls(), app.path());
    EXPECT_EQ(w.window.objectName(), "TestWindow") << "the name field is not applied";
    EXPECT_EQ(w.window.pos(), QPoint(200, 100));
    EXPECT_EQ(w.window.size(), QSize(300, 80));
    EXPECT_EQ(w.window.palette().color(QPalette::Window), QColor(Qt::white));

    // The stage record (150, 300, 1500, 450) divided by 15 gives top 10, left 20, width 100 and
    // height 30.
    EXPECT_EQ(w.stage->geometry(), QRect(20, 10, 100, 30));
    EXPECT_EQ(w.stage->palette().color(w.stage->foregroundRole()), QColor(Qt::blue));
    EXPECT_EQ(w.stage->font().family(), "Courier New Greek");
    EXPECT_EQ(w.stage->font().pointSize(), 9);

    // Invisible: hidden, beyond its own size above and left of the window, out of the tab order.
    EXPECT_FALSE(w.error->isVisibleTo(&w.window));
    EXPECT_EQ(w.error->size(), QSize(200, 20));
    // The error record has left 750, top 600, width 3000 and height 300. That gives size 200x20
    // and a position of x = -(255 + 3000) / 15 = -217 and y = -(255 + 300) / 15 = -37, both past
    // its own width and height.
    EXPECT_EQ(w.error->pos(), QPoint(-(255 + 3000) / 15 - 0, -(255 + 300) / 15));
    EXPECT_LT(w.error->x(), -w.error->width());
    EXPECT_LT(w.error->y(), -w.error->height());
    EXPECT_LT(w.exit->x(), -w.exit->width());
    // Only tab focus is taken from the StrongFocus set in DrawnWindow; click focus stays.
    EXPECT_FALSE(w.exit->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(w.exit->focusPolicy() & Qt::ClickFocus);

    EXPECT_EQ(w.line->geometry(), lineBefore) << "no record for it: left as it was";

    // Shown, the window keeps the drawing: no layout moves the controls back.
    w.window.show();
    // Processing events lets the pending show and layout work run before the geometries are
    // checked again.
    QApplication::processEvents();
    EXPECT_EQ(w.stage->geometry(), QRect(20, 10, 100, 30));
    EXPECT_LT(w.error->y(), -w.error->height());

    // Saved again, what the drawing took out stays out.
    ASSERT_TRUE(saveLayout(w.window, w.controls(), app.path()).ok());
    auto again = readSpecialDrawing(app / "testwindow.fmp");
    ASSERT_TRUE(again.ok());
    // Records follow the order of controls(), so indexes 2 and 3 are the error label and the exit
    // button.
    EXPECT_TRUE((*again)[1].visible);
    EXPECT_FALSE((*again)[2].visible);
    EXPECT_FALSE((*again)[3].visible);
}

// Without a drawing file, loadLayout keeps the window's layout and its position (30, 45).
// deleteLayout removes the file, and when called again with no file there it does nothing.
TEST(WindowLayout, WithoutADrawingNothingChangesAndDeletingIsQuiet) {
    TempDir app;
    DrawnWindow w;
    loadLayout(w.window, w.controls(), app.path());
    EXPECT_NE(w.window.layout(), nullptr);
    EXPECT_EQ(w.window.pos(), QPoint(30, 45));

    ASSERT_TRUE(saveLayout(w.window, w.controls(), app.path()).ok());
    ASSERT_TRUE(std::filesystem::exists(app / "testwindow.fmp"));
    deleteLayout(w.window, app.path());
    EXPECT_FALSE(std::filesystem::exists(app / "testwindow.fmp"));
    deleteLayout(w.window, app.path());  // nothing there: nothing happens
}

}  // namespace
}  // namespace quon
