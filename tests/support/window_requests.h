#pragma once
// What the window manager asks of a window, as it arrives from the window
// system (spontaneous events), unlike the program's own close() or
// showMinimized(): the close box or a keyboard shortcut, and the minimise box.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace quon::testing {

// True when the window accepted the close request.
inline bool closeFromWindowManager(QWidget& window) {
    QCloseEvent request;
    QCoreApplication::sendEvent(window.windowHandle(), &request);
    return request.isAccepted();
}

// Delivered: the window has seen the minimise when this returns.
inline void minimizeFromWindowManager(QWidget& window) {
    window.windowHandle()->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
}

// Neither the window nor the window system holds it minimised.
inline bool shownNormally(const QWidget& window) {
    return !window.isMinimized() && !(window.windowHandle()->windowStates() & Qt::WindowMinimized);
}

}  // namespace quon::testing
