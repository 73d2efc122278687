#pragma once
// Keys as a keyboard sends them to an OtherQuon window's box, one key press
// per character, and entering a box as a click does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace quon::testing {

inline void typeKeys(QWidget* target, const QString& text) {
    for (QChar c : text) {
        int key = Qt::Key_unknown;
        if (c.isDigit()) key = Qt::Key_0 + c.digitValue();
        if (c == QLatin1Char('.')) key = Qt::Key_Period;
        if (c == QLatin1Char('-')) key = Qt::Key_Minus;
        if (c == QLatin1Char(':')) key = Qt::Key_Colon;
        if (c == QLatin1Char(' ')) key = Qt::Key_Space;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

inline void pressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// Moves the focus into a box as a click does and lets the entry settle
// (the box's text is selected then, so typing replaces it).
inline void clickInto(QLineEdit* box) {
    box->window()->activateWindow();
    QApplication::processEvents();
    box->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
}

}  // namespace quon::testing
