#include "common/qt/window_functions.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace quon {
namespace {

constexpr double kTwipsPerInch = 1440.0;

double dpiX(const QWidget& w) {
    const QScreen* screen = w.screen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}
double dpiY(const QWidget& w) {
    const QScreen* screen = w.screen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

int rounded(double value) { return static_cast<int>(std::lround(value)); }

// Refuses what the window manager asks of a window whose box was removed:
// it may still offer the command though the window's flags say otherwise.
// Only requests from outside are spontaneous events; the program's own
// close() and showMinimized() are not.
class WindowBoxGuard final : public QObject {
public:
    explicit WindowBoxGuard(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(QStringLiteral("quonWindowBoxGuard"));
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != &window_ || !e->spontaneous()) return false;
        const Qt::WindowFlags flags = window_.windowFlags();
        if (e->type() == QEvent::Close && !flags.testFlag(Qt::WindowCloseButtonHint)) {
            e->ignore();
            return true;
        }
        if (e->type() == QEvent::WindowStateChange && window_.isMinimized() &&
            !flags.testFlag(Qt::WindowMinimizeButtonHint)) {
            // Undone once the window system has finished minimising it.
            QTimer::singleShot(0, &window_, [w = &window_] {
                if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            });
            return true;  // the window never acts on a minimise it does not allow
        }
        return false;
    }

private:
    QWidget& window_;
};

void guard(QWidget& window) {
    if (window.findChild<WindowBoxGuard*>(QStringLiteral("quonWindowBoxGuard"), Qt::FindDirectChildrenOnly)) return;
    window.installEventFilter(new WindowBoxGuard(window));
}

// Flags that name every decoration the window keeps, so that taking one away
// does not bring back the defaults.
Qt::WindowFlags customized(Qt::WindowFlags flags) { return flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint; }

}  // namespace

int twipsToPixelsX(const QWidget& window, int twips) { return rounded(twips * dpiX(window) / kTwipsPerInch); }
int twipsToPixelsY(const QWidget& window, int twips) { return rounded(twips * dpiY(window) / kTwipsPerInch); }
int pixelsToTwipsX(const QWidget& window, int pixels) { return rounded(pixels * kTwipsPerInch / dpiX(window)); }
int pixelsToTwipsY(const QWidget& window, int pixels) { return rounded(pixels * kTwipsPerInch / dpiY(window)); }

void changeWindowFlags(QWidget& window, Qt::WindowFlags flags) {
    if (window.windowFlags() == flags) return;
    const bool shown = window.isVisible();
    // Qt keeps the place of a window that is shown or was placed; one never
    // placed stays the window manager's to place.
    window.setWindowFlags(flags);
    if (shown) window.show();
}

void removeCloseBox(QWidget& window) {
    QWidget& w = *window.window();
    guard(w);
    changeWindowFlags(w, customized(w.windowFlags()) & ~Qt::WindowCloseButtonHint);
}

void removeMinBox(QWidget& window) {
    QWidget& w = *window.window();
    guard(w);
    changeWindowFlags(w, customized(w.windowFlags()) & ~Qt::WindowMinimizeButtonHint);
}

void setOnTop(QWidget& window, bool on) {
    QWidget& w = *window.window();
    changeWindowFlags(w, on ? w.windowFlags() | Qt::WindowStaysOnTopHint : w.windowFlags() & ~Qt::WindowStaysOnTopHint);
}

}  // namespace quon
