/*
 * Shows long work in a window-modal progress dialog with no cancel button, which Qt displays only
 * once the work has lasted 400 ms. Updates are throttled to one per 50 ms, and each runs the event
 * loop without user input so the window repaints but cannot be used.
 */
#include "driver/operations/qt_progress.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <climits>

#include "common/qt/qt_prompter.h"

namespace quon {

namespace {
// Repainting more often than this only slows the work down.
constexpr qint64 kRepaintMs = 50;
constexpr int kShowAfterMs = 400;

// QProgressDialog takes int ranges, so counts above INT_MAX are capped.
int clamped(std::size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }
}  // namespace

QtProgress::~QtProgress() { end(); }

void QtProgress::begin(const std::string& what, std::size_t steps) {
    // A begin that comes without an end first closes the previous dialog.
    end();
    dialog_ = new QProgressDialog(QString::fromStdString(what), QString(), 0, clamped(steps), parent_);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(kShowAfterMs);
    dialog_->setAutoClose(false);
    dialog_->setValue(0);
    sinceRepaint_.start();
}

void QtProgress::advance(std::size_t done) {
    // Updates within 50 ms of the last one are dropped, so the bar may lag behind the work.
    if (!dialog_ || sinceRepaint_.elapsed() < kRepaintMs) return;
    dialog_->setValue(clamped(done));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceRepaint_.restart();
}

void QtProgress::end() {
    if (!dialog_) return;
    dialog_->close();
    // QPointer becomes null once the dialog is deleted, so a second end, including the
    // destructor's, does nothing.
    delete dialog_.data();
}

bool putOnClipboard(const std::string& utf8) {
    // Returns false without a GUI application instance or when there is no display.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || runsWithoutDisplay()) return false;
    QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
    return true;
}

}  // namespace quon
