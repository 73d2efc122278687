/*
 * Builds and places the small status window that command mode shows while one operation runs. It
 * is kept at the bottom right of the primary screen, placed again on every activation. Its show
 * and setText both paint at once, so the window is current before a blocking device call that runs
 * no window messages.
 */
#include "driver/command/frm_command.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

#include "driver/config/startup_texts.h"

namespace quon {

namespace {
constexpr int kTwipsPerPixel = 15;
// 410 / 15 in integer division gives 27 pixels of gap between the window and the bottom edge of
// the screen.
constexpr int kAboveBottomTwips = 410;
}  // namespace

FrmCommand::FrmCommand() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::Tool) {
    setObjectName(QStringLiteral("FrmCommand"));
    setWindowTitle(QString::fromUtf8(texts::kStatusCaption));
    setFixedSize(452, 55);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setAlignment(Qt::AlignCenter);
    exit_ = new QToolButton(this);
    exit_->setObjectName(QStringLiteral("cmDexit"));
    exit_->setToolTip(QString::fromUtf8("Έξοδος"));
    exit_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    layout->addWidget(label_, 1);
    layout->addWidget(exit_);
    connect(exit_, &QToolButton::clicked, this, [this] { close(); });
    // The cancel key closes it too.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] { close(); });
    placeBottomRight();
}

void FrmCommand::placeBottomRight() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Uses the whole screen geometry, taskbar included, and the frame size with borders: for a
        // 1920x1080 screen and a 460x80 frame the window goes to (1460, 973).
        QWidget::move(area.width() - frameGeometry().width(),
                      area.height() - frameGeometry().height() - kAboveBottomTwips / kTwipsPerPixel);
    }
}

void FrmCommand::show() {
    QWidget::show();
    // Paints the newly shown window now, while leaving clicks and keys queued, so no user input is
    // handled before the caller's next step.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmCommand::setText(const std::string& utf8) {
    label_->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    // A synchronous repaint rather than a queued update, because the device call that follows runs
    // no event loop that would deliver the update.
    label_->repaint();
}

bool FrmCommand::event(QEvent* e) {
    // The window is moved back to the bottom right each time it is activated, so a move by the
    // user does not last.
    if (e->type() == QEvent::WindowActivate) placeBottomRight();
    return QWidget::event(e);
}

}  // namespace quon
