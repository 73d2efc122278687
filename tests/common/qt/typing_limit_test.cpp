// The typing limit of a text box on the offscreen platform, driven by keys as
// a keyboard sends them: a longer text the program puts in the box stays
// whole; what the user types never makes the text longer than the limit.
#include "common/qt/typing_limit.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QTest>
#include <functional>

#include "support/qt_app.h"

namespace quon {
namespace {

struct Case {
    const char* name;
    int limit;
    const char* loaded;                    // set by the program
    std::function<void(QLineEdit&)> user;  // what the user does
    const char* shown;                     // what the box holds then
};

// Keys as a keyboard sends them, one press and release a character (with a
// Greek layout a letter's key code is its capital's Unicode number).
void typed(QLineEdit& box, const char* keys) {
    for (QChar c : QString::fromUtf8(keys)) {
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, &box, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, &box, key, QString(c), Qt::NoModifier);
    }
}

TEST(TypingLimit, KeepsWhatIsLoadedAndLimitsWhatIsTyped) {
    testing::qtApp();
    const Case cases[] = {
        {"a longer text loaded stays whole", 2, "155", [](QLineEdit&) {}, "155"},
        {"a longer text loaded into a box of one", 1, ";;", [](QLineEdit&) {}, ";;"},
        {"typing into an empty box stops at the limit", 2, "", [](QLineEdit& b) { typed(b, "1234"); }, "12"},
        {"typing at the end of a longer text adds nothing", 2, "155",
         [](QLineEdit& b) {
             b.end(false);
             typed(b, "9");
         },
         "155"},
        {"typing within a longer text adds nothing", 3, "1000",
         [](QLineEdit& b) {
             b.home(false);
             typed(b, "7");
         },
         "1000"},
        {"a longer text is shortened by the user", 2, "155",
         [](QLineEdit& b) {
             b.end(false);
             QTest::keyClick(&b, Qt::Key_Backspace);
         },
         "15"},
        {"and once shortened, grows no more past the limit", 2, "155",
         [](QLineEdit& b) {
             b.end(false);
             QTest::keyClick(&b, Qt::Key_Backspace);
             typed(b, "9");
         },
         "15"},
        {"a selection replaced by a key", 2, "155",
         [](QLineEdit& b) {
             b.selectAll();
             typed(b, "7");
         },
         "7"},
        {"a text set after the user typed stays whole too", 2, "",
         [](QLineEdit& b) {
             typed(b, "4");
             b.setText(QStringLiteral("-120"));
         },
         "-120"},
        {"Greek letters count as one character each", 3, "", [](QLineEdit& b) { typed(b, "αβγδ"); }, "αβγ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit box;
        limitTyping(box, c.limit);
        box.setText(QString::fromUtf8(c.loaded));
        box.show();
        box.setFocus();
        QApplication::processEvents();
        c.user(box);
        EXPECT_EQ(box.text(), QString::fromUtf8(c.shown));
    }
}

// A text an assistive technology puts in the box (a screen reader, voice
// control) is the program's setText: kept whole, as a loaded one.
TEST(TypingLimit, ATextSetThroughAccessibilityIsKept) {
    testing::qtApp();
    QLineEdit box;
    limitTyping(box, 2);
    box.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(accessible, nullptr);
    accessible->setText(QAccessible::Value, QStringLiteral("120"));
    EXPECT_EQ(box.text(), QStringLiteral("120"));
    ASSERT_NE(accessible->editableTextInterface(), nullptr);
    accessible->editableTextInterface()->replaceText(0, 3, QStringLiteral("9"));
    EXPECT_EQ(box.text(), QStringLiteral("9"));
}

}  // namespace
}  // namespace quon
