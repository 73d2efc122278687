#pragma once
// Modal windows in GUI tests: a window shown with exec() blocks the test
// until it closes, so the test acts on it from the event loop, as soon as it
// shows. Nothing waits forever: a window that never shows, or that the test
// leaves open, fails the test and is closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

namespace quon::testing {

// Runs `act` on the first visible modal window of type W once it shows.
// With `mustShow`, a window that has not shown within `ms` fails the test;
// otherwise the watch just ends. The returned timer may be deleted to stop
// watching.
template <class W>
QPointer<QTimer> whenModal(std::function<void(W&)> act, int ms = 5000, bool mustShow = true) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto deadline = std::make_shared<int>(ms / 10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, deadline, mustShow] {
        auto* window = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) {
            if (--*deadline > 0) return;
            if (mustShow) ADD_FAILURE() << "the modal window never showed";
            poll->deleteLater();
            poll->stop();
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(*window);
        // A window the test left open is closed, so that the test goes on.
        QPointer<QDialog> left(window);
        QTimer::singleShot(5000, qApp, [left] {
            if (left && left->isVisible()) {
                ADD_FAILURE() << "the test left a modal window open";
                left->reject();
            }
        });
    });
    poll->start();
    return poll;
}

}  // namespace quon::testing
