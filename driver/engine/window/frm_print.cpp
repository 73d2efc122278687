/*
 * Builds the signing status window: its labels, exit button, tray icon with a show, hide and stop
 * menu, and two timers. The 150 ms timer runs the engine's pick-up tick and the 300 ms timer its
 * job tick, each only while the engine enables it. load places the window and applies the options,
 * then calls activated, which starts or stops the timers by UseSpooler. The exit button, the stop
 * item and closing the window all go through cmDexit_Click to unload, which stops everything and
 * saves the position. Activation and move events rerun activated and framed.
 */
#include "driver/engine/window/frm_print.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "common/qt/window_functions.h"
#include "driver/config/startup_texts.h"

namespace quon {

namespace {
// The explicit length keeps bytes past a NUL character in the text.
QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

constexpr const char* kTrayTip = "Ενεργές Εργασίες ΕΑΦΔΣΣ  [Διπλό Κλικ για Εμφάνιση]";
// Two lines of the notice's text.
constexpr int kNoticeHeight = 34;

// The exit button's three pictures: at rest, calling the device, printing.
QIcon exitPictureIcon(int picture) {
    static const QColor colours[] = {QColor(0x2E, 0x7D, 0x32), QColor(0xF9, 0xA8, 0x25), QColor(0x15, 0x65, 0xC0)};
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Pictures 1, 2 and 3 pick the three colours in order, and 4 picks the first again.
    p.setBrush(colours[(picture - 1) % 3]);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 20, 20);
    return QIcon(pixmap);
}
}  // namespace

FrmPrint::FrmPrint(DriverState& drv, const StartupFlags& flags, IMainWindowView& mainWindow)
    : QWidget(nullptr,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::Tool),
      drv_(drv),
      flags_(flags),
      main_(mainWindow) {
    setObjectName(QStringLiteral("FrmPrint"));
    setWindowTitle(QString::fromUtf8(texts::kStatusCaption));
    // 6780 x 825 twips at the screen's 15 twips a pixel.
    setFixedSize(452, 55);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    stage_ = new QLabel(this);
    stage_->setObjectName(QStringLiteral("LBLStat"));
    stage_->setAlignment(Qt::AlignCenter);
    QFont stageFont = stage_->font();
    stageFont.setPointSizeF(13.5);
    stage_->setFont(stageFont);
    err1_ = new QLabel(this);
    err1_->setObjectName(QStringLiteral("ErrL1"));
    err2_ = new QLabel(this);
    err2_->setObjectName(QStringLiteral("ErrL2"));
    // Both error lines start hidden and show only through showErrors.
    for (QLabel* err : {err1_, err2_}) {
        QFont f = err->font();
        f.setPointSize(12);
        f.setBold(true);
        err->setFont(f);
        // In the palette, where a special drawing can change it.
        QPalette darkRed = err->palette();
        darkRed.setColor(err->foregroundRole(), QColor(0x8B, 0x00, 0x00));
        err->setPalette(darkRed);
        err->hide();
    }
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("DeviceNotice"));
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setFixedHeight(kNoticeHeight);
    notice_->setAutoFillBackground(true);
    QPalette warning = notice_->palette();
    warning.setColor(QPalette::Window, QColor(0xFF, 0xE0, 0x82));
    warning.setColor(QPalette::WindowText, QColor(0x8B, 0x00, 0x00));
    notice_->setPalette(warning);
    notice_->hide();
    exit_ = new QToolButton(this);
    exit_->setObjectName(QStringLiteral("cmDexit"));
    exit_->setToolTip(QString::fromUtf8("Έξοδος "));
    exit_->setIcon(exitPictureIcon(1));
    connect(exit_, &QToolButton::clicked, this, [this] { cmDexit_Click(); });
    // The stage spans both rows of column 0, and the error lines share those cells, so they are
    // drawn over it. The exit button spans both rows of column 1, and the notice takes the whole
    // third row.
    layout->addWidget(stage_, 0, 0, 2, 1);
    layout->addWidget(err1_, 0, 0);
    layout->addWidget(err2_, 1, 0);
    layout->addWidget(exit_, 0, 1, 2, 1);
    layout->addWidget(notice_, 2, 0, 1, 2);

    // Only the intervals are set here; activated starts the timers.
    timer1_.setInterval(150);
    timer_.setInterval(300);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        // engine_ is checked because attach comes after construction.
        if (engine_ && engine_->pickupEnabled()) engine_->pickupTick();
    });
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (engine_ && engine_->jobsEnabled()) engine_->jobTick();
    });

    pop_ = new QMenu(this);
    show_ = pop_->addAction(QString::fromUtf8("Εμφάνιση Quondriver"));
    hide_ = pop_->addAction(QString::fromUtf8("Aπόκρυψη Quondriver"));
    stop_ = pop_->addAction(QString::fromUtf8("Διακοπή Quondriver"));
    // The two items are checkable, and the handlers below keep exactly one of them checked by
    // hand.
    for (QAction* a : {show_, hide_}) a->setCheckable(true);
    connect(show_, &QAction::triggered, this, [this] {
        showNormal();
        show_->setChecked(true);
        hide_->setChecked(false);
    });
    connect(hide_, &QAction::triggered, this, [this] {
        hide();
        show_->setChecked(false);
        hide_->setChecked(true);
    });
    connect(stop_, &QAction::triggered, this, [this] {
        show_->setChecked(false);
        hide_->setChecked(false);
        cmDexit_Click();
    });

    tray_ = new QSystemTrayIcon(this);
    tray_->setIcon(exitPictureIcon(1));
    tray_->setToolTip(QString::fromUtf8(kTrayTip));
    // A double click brings the window back, and the context click opens the menu at the cursor.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) {
            showNormal();
            show_->setChecked(true);
            hide_->setChecked(false);
        } else if (reason == QSystemTrayIcon::Context) {
            pop_->popup(QCursor::pos());
        }
    });
    // Taken after the constructor's flags are set, so load can restore the boxes that options
    // removed in an earlier run.
    designFlags_ = windowFlags();
}

FrmPrint::~FrmPrint() = default;

void FrmPrint::placeBottomRight() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The whole screen, taskbar area included, so the window's right edge meets the screen's
        // right edge.
        const QRect area = screen->geometry();
        // 410 twips above the bottom edge.
        move(area.width() - frameGeometry().width(),
             area.height() - frameGeometry().height() - twipsToPixelsY(*this, 410));
        // A frame not known yet (the window was never shown) is not counted:
        // placed again once it is.
        cornerBeforeFrame_ = frameGeometry().size() == size();
    }
}

// The order matters: the default corner comes first so options can move the window, the flags are
// reset before applyOptions removes boxes, and the minimise box is removed again after the
// caption. Pick-up runs from load on, while jobs wait for activation.
void FrmPrint::load(bool useSpooler, const std::string& captionUtf8, bool minimized, bool invisible) {
    UseSpooler = useSpooler;
    loaded_ = true;
    placeBottomRight();
    tray_->show();
    // Options taken away since the last run give the window back its boxes.
    changeWindowFlags(*this, designFlags_);
    if (flags_.OptionsLoaded) applyOptions();
    setWindowTitle(q(captionUtf8));
    if (NoMinimizeStatus) removeMinBox(*this);
    if (engine_) engine_->setTimers(true, false);
    if (invisible) {
        // Never shown, so never activated: start as an activation would.
        activated();
        return;
    }
    if (minimized) showMinimized();
    else
        show();
    activated();
}

void FrmPrint::activated() {
    if (!loaded_) return;
    // When options are loaded they decide the place, so it is not reset on activation.
    if (!flags_.OptionsLoaded && isVisible() && !isMinimized()) placeBottomRight();
    if (NoMinimizeStatus) removeMinBox(*this);
    framed();
    main_.setStatDll("Έναρξη Εκτυπώσεων ..");
    drv_.StatDll = "Έναρξη Εκτυπώσεων ..";
    show_->setChecked(true);
    // With the spooler both engine timers run. Without it the timers stop and the command line's
    // document runs directly.
    if (UseSpooler) {
        if (engine_) engine_->setTimers(true, true);
        timer1_.start();
        timer_.start();
    } else {
        timer1_.stop();
        timer_.stop();
        if (runCommandDocument) runCommandDocument();
    }
    // In command mode the start item is left as it is.
    if (flags_.CommandLine.empty()) main_.setMenuChecked(MenuItem::StartSign, true);
}

void FrmPrint::cmDexit_Click() {
    // When mayStop refuses, nothing changes and signing goes on.
    if (mayStop && !mayStop()) return;
    timer_.stop();
    if (engine_) {
        // Pick-up keeps its state, but jobs stop before this device's pending jobs are deleted.
        engine_->setTimers(engine_->pickupEnabled(), false);
        engine_->deletePendingJobsOfThisDevice();
    }
    drv_.InactiveBox_.clear();
    unload();
}

void FrmPrint::unload() {
    // The loaded_ guard means a second unload, for example from closing after stopping, does
    // nothing.
    if (!loaded_) return;
    loaded_ = false;
    main_.setStatDll("Διακοπή Εκτυπώσεων ..");
    drv_.StatDll = "Διακοπή Εκτυπώσεων ..";
    timer_.stop();
    timer1_.stop();
    if (engine_) {
        engine_->setTimers(false, false);
        engine_->releaseDrive();
    }
    hide();
    main_.setMenuChecked(MenuItem::StartSign, false);
    main_.setMenuChecked(MenuItem::SignOutOfOrder, false);
    drv_.InactiveBox_.clear();
    tray_->hide();
    saveLastPosition();
    // The jobs still waiting stay in the spool folder: the next start asks
    // whether to sign them, so stopping never silently loses a document.
    if (EndOnExit_ && endProgram) endProgram();
}

void FrmPrint::setStage(const std::string& utf8) { stage_->setText(q(utf8)); }
void FrmPrint::setStageVisible(bool visible) { stage_->setVisible(visible); }

void FrmPrint::showErrors(const std::string& errL1, const std::string& errL2) {
    err1_->setText(q(errL1));
    err2_->setText(q(errL2));
    err1_->show();
    err2_->show();
}

void FrmPrint::hideErrors() {
    err1_->hide();
    err2_->hide();
    stage_->show();
}

void FrmPrint::setExitPicture(int picture) {
    exitPicture_ = picture;
    exit_->setIcon(exitPictureIcon(picture));
    exit_->repaint();
}

void FrmPrint::setExitEnabled(bool enabled) { exit_->setEnabled(enabled); }

void FrmPrint::setDeviceNotice(const std::string& utf8) {
    const bool show = !utf8.empty();
    notice_->setText(q(utf8));
    tray_->setToolTip(show ? q(std::string(kTrayTip) + "\n" + utf8) : QString::fromUtf8(kTrayTip));
    // The size changes only when the notice appears or goes, so repeated texts never grow the
    // window twice. Example: 55 pixels high becomes 89 with a notice and 55 again without it.
    if (show == noticeShown_) return;
    noticeShown_ = show;
    // The window grows by the notice rather than squeezing the stage.
    notice_->setVisible(show);
    setFixedSize(width(), height() + (show ? kNoticeHeight : -kNoticeHeight));
}

void FrmPrint::repaint() {
    QWidget::repaint();
    // User input is left queued, so a click cannot run handlers in the middle of an engine step
    // that repaints.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool FrmPrint::event(QEvent* e) {
    // Every activation reruns activated, which restarts both timers.
    if (e->type() == QEvent::WindowActivate) activated();
    if (e->type() == QEvent::Move) framed();
    return QWidget::event(e);
}

void FrmPrint::closeEvent(QCloseEvent* e) {
    // The close is refused. Only unload hides the window, and mayStop may keep it open.
    e->ignore();
    cmDexit_Click();
}

void FrmPrint::mousePressEvent(QMouseEvent* e) {
    // The labels pass their presses on; the exit button is not the surface.
    const bool onExit = childAt(e->position().toPoint()) == exit_;
    if (e->button() == Qt::RightButton && !onExit && serviceCodePrompt) serviceCodePrompt();
    QWidget::mousePressEvent(e);
}

}  // namespace quon
