#pragma once
// The one QApplication a GUI test needs, made on first use on the offscreen
// platform, so windows can be built and driven without a display.

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <functional>

namespace quon::testing {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "quon-test";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: at the end of the process Qt's own statics may already
    // be gone, and a QApplication torn down after them crashes.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the event loop until `done` or the time is up; whether `done` came true.
inline bool processEventsUntil(const std::function<bool()>& done, int milliseconds = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace quon::testing
