/*
 * Runs the service window: Start and Stop drive the injected upload cycle, and a repeating timer
 * calls its tick every 10 seconds and puts any returned status into the label. A second timer
 * hides the window 10 seconds after each showing, and the tray icon's menu brings it back or hides
 * it. The options entry stops that timer, opens the dialog the factory makes modally beside the
 * window, then restarts the timer. startUp follows construction, and closing the window stops both
 * timers and quits the application.
 */
#include "updater/frm_service.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>

#include "common/clock.h"
#include "updater/upload_cycle.h"
#include "updater/window_texts.h"

namespace quon::updater {

namespace {
QString qt(const char* utf8) { return QString::fromUtf8(utf8); }
// The window is drawn in twips; 15 twips to a pixel on a 96-dpi screen.
constexpr int px(int twips) { return twips / 15; }
constexpr int kTrayDelayMs = 10000;
constexpr int kTickMs = 10000;
}  // namespace

QString nowText() {
    // One form for every date in the status line, the cycle's included.
    return QString::fromStdString(dateTimeText(SystemClock{}.now()));
}

FrmService::FrmService(IUploadCycle& cycle, OptionsFactory makeOptions)
    : cycle_(cycle), makeOptions_(std::move(makeOptions)) {
    setObjectName(QStringLiteral("frmservice"));
    setWindowTitle(qt(text::kTitle));
    // A tool window: fixed border, no minimize or maximize, not in the taskbar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));

    auto* client = new QWidget(this);
    // 4680 by 1020 twips gives a fixed client area of 312 by 68 pixels.
    client->setFixedSize(px(4680), px(1020));
    setCentralWidget(client);

    lblstat_ = new QLabel(client);
    lblstat_->setObjectName(QStringLiteral("lblstat"));
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    lblstat_->setFont(bold);
    lblstat_->setWordWrap(true);
    lblstat_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblstat_->setGeometry(px(60), px(165), px(3225), px(825));

    cmdStart_ = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), qt(text::kStart), client);
    cmdStart_->setObjectName(QStringLiteral("cmdStart"));
    cmdStart_->setGeometry(px(3420), px(60), px(1215), px(435));
    cmdStop_ = new QPushButton(style()->standardIcon(QStyle::SP_MediaStop), qt(text::kStop), client);
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    cmdStop_->setGeometry(px(3405), px(525), px(1215), px(435));
    cmdStop_->setEnabled(false);
    connect(cmdStart_, &QPushButton::clicked, this, [this] { cmdStartClick(); });
    connect(cmdStop_, &QPushButton::clicked, this, [this] { cmdStopClick(); });

    mnu_ = menuBar()->addAction(qt(text::kOptions));
    mnu_->setObjectName(QStringLiteral("mnu"));
    connect(mnu_, &QAction::triggered, this, [this] { mnuClick(); });
    // Fixed after the menu bar exists, so its height is part of the window's size.
    setFixedSize(sizeHint());

    sysMenu_ = new QMenu(qt(text::kTitle), this);
    sysMenu_->setObjectName(QStringLiteral("sysMenu"));
    QAction* show = sysMenu_->addAction(qt(text::kShow));
    show->setObjectName(QStringLiteral("Ashow"));
    QAction* hide = sysMenu_->addAction(qt(text::kHide));
    hide->setObjectName(QStringLiteral("Ahide"));
    connect(show, &QAction::triggered, this, [this] { showFromTray(); });
    connect(hide, &QAction::triggered, this, [this] { hideToTray(); });

    tray_.setIcon(windowIcon());
    tray_.setToolTip(windowTitle());
    tray_.setContextMenu(sysMenu_);  // the right button
    connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The left button pops up the same menu.
        if (reason == QSystemTrayIcon::Trigger) sysMenu_->popup(QCursor::pos());
    });

    // svrTimer_ gets its interval only when Start calls start(kTickMs).
    connect(&svrTimer_, &QTimer::timeout, this, [this] { svrTimerTick(); });
    // Set up here, but started only by startUp, showFromTray and mnuClick.
    trayTimer_.setInterval(kTrayDelayMs);
    connect(&trayTimer_, &QTimer::timeout, this, [this] { trayTimerTick(); });
}

void FrmService::startUp(bool autoStart) {
    QWidget* client = centralWidget();
    // Centres the label vertically: (68 - 55) / 2 places it at y = 6.
    lblstat_->move(lblstat_->x(), (client->height() - lblstat_->height()) / 2);
    lblstat_->setText(qt(text::kProgramStartedAt) + nowText());
    tray_.show();
    if (autoStart) cmdStartClick();
    show();
    // The frame is known once the window is shown; the corner counts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize frame = frameGeometry().size();
        // right() is the last pixel, hence the + 1: an area 1920 pixels wide and a frame 320 wide
        // put the left edge at x = 1600.
        move(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
    }
    trayTimer_.start();
}

void FrmService::cmdStartClick() {
    cycle_.start();
    // The first tick comes 10 seconds after Start, not at once.
    svrTimer_.start(kTickMs);
    cmdStart_->setEnabled(false);
    cmdStop_->setEnabled(true);
    // The label moves to the Start button's row while the service runs, and to the Stop button's
    // row once it is stopped.
    lblstat_->move(lblstat_->x(), cmdStart_->y());
    lblstat_->setText(qt(text::kServiceStartedAt) + nowText());
}

void FrmService::cmdStopClick() {
    cycle_.stop();
    svrTimer_.stop();
    cmdStart_->setEnabled(true);
    cmdStop_->setEnabled(false);
    lblstat_->move(lblstat_->x(), cmdStop_->y());
    lblstat_->setText(qt(text::kServiceStoppedAt) + nowText());
}

void FrmService::svrTimerTick() {
    // A tick that returns no status leaves the previous text in place.
    if (auto status = cycle_.tick()) lblstat_->setText(QString::fromStdString(*status));
}

void FrmService::trayTimerTick() {
    // Stopping inside the handler makes this timer fire once per showing.
    trayTimer_.stop();
    // Without a tray nothing could bring the window back: it stays.
    if (QSystemTrayIcon::isSystemTrayAvailable()) hide();
}

void FrmService::showFromTray() {
    show();
    raise();
    // Restarting it means the window hides again 10 seconds after it is shown.
    trayTimer_.start();
}

void FrmService::hideToTray() { hide(); }

void FrmService::mnuClick() {
    // Stopped so the window does not hide while the modal options dialog runs its event loop.
    trayTimer_.stop();
    if (std::unique_ptr<QDialog> options = makeOptions_ ? makeOptions_(this) : nullptr) {
        // Beside the service window, its bottom on the bottom of the screen.
        const QSize size = options->sizeHint().expandedTo(options->minimumSize());
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen, the dialog's bottom lines up with the service window's bottom.
        const int screenBottom = screen ? screen->availableGeometry().bottom() + 1 : y() + height();
        options->move(x() - size.width(), screenBottom - size.height());
        options->exec();
    }
    // Restarted whether or not the factory made a dialog; the unique_ptr has already destroyed any
    // dialog it made.
    trayTimer_.start();
}

void FrmService::closeEvent(QCloseEvent* event) {
    svrTimer_.stop();
    trayTimer_.stop();
    tray_.hide();
    event->accept();
    // Quitting here is what ends the program once the window closes.
    QApplication::quit();
}

}  // namespace quon::updater
