/*
 * Builds the real-time clock window, which shows the PC's, the device's and the tax server's dates
 * and times side by side. From its two edit boxes it can program the device or the PC. The work
 * object work_ holds the values: edits in the boxes go to it. While the continuous-refresh box is
 * ticked, every 500 ms tick of rtc_ reads all three clocks and redraws them. The timer runs only
 * while that box is ticked, the window is active and no programming step is under way, and
 * withoutRefresh, event and eventFilter keep that rule between them. runFrmRTC supplies the system
 * clock setter and a server time fetcher.
 */
#include "tool/frm_rtc.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStyle>

#include "common/net/server_time.h"
#include "tool/device_clock_setter.h"
#include "tool/device_clock_texts.h"
#include "tool/task_windows.h"

namespace quon::tool {
namespace {

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The labels are bold, coloured and as wide as an empty date, so the columns keep their width as
// values arrive.
QLabel* clockLabel(const char* text, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(q(text), parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 16);
    return label;
}

QPushButton* picturePushButton(QStyle::StandardPixmap picture, const char* tip, const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(q(tip));
    button->setAccessibleName(q(tip));
    return button;
}

}  // namespace

FrmRTC::FrmRTC(DeviceClockDeps deps, QWidget* parent) : ToolWindow(parent), work_(std::move(deps)) {
    setObjectName(QStringLiteral("FrmRTC"));

    QLabel* heading = makeHeading(text::kRtcHeading, true);

    txtDate_ = new QLineEdit(this);
    txtDate_->setObjectName(QStringLiteral("TxtDate"));
    // The date box takes ten characters, the length of 00-00-0000, and the time box below takes
    // eight, the length of 00-00-00, the shapes the labels show before any answer.
    txtDate_->setMaxLength(10);
    keepDateTimeConventions(txtDate_, DateTimeBox::Date);
    txtTime_ = new QLineEdit(this);
    txtTime_->setObjectName(QStringLiteral("TxtTime"));
    txtTime_->setMaxLength(8);
    keepDateTimeConventions(txtTime_, DateTimeBox::Time);
    for (QLineEdit* box : {txtDate_, txtTime_})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 16);

    txtDateFp_ = clockLabel(text::kNoDate, Qt::red, this);
    txtDateFp_->setObjectName(QStringLiteral("TxtDateFp"));
    txtTimeFp_ = clockLabel(text::kNoTime, Qt::red, this);
    txtTimeFp_->setObjectName(QStringLiteral("TxtTimeFp"));
    txtServerDt_ = clockLabel(text::kNoDate, Qt::darkGreen, this);
    txtServerDt_->setObjectName(QStringLiteral("txtServerDt"));
    txtServertm_ = clockLabel(text::kNoTime, Qt::darkGreen, this);
    txtServertm_->setObjectName(QStringLiteral("txtServertm"));

    rtUpd_ = new QCheckBox(q(text::kContinuousRefresh), this);
    rtUpd_->setObjectName(QStringLiteral("RtUpd"));
    rtc_ = new QTimer(this);
    rtc_->setObjectName(QStringLiteral("RTC"));

    cmdD2FP_ = picturePushButton(QStyle::SP_ArrowForward, text::kProgramDeviceTip, "CmdD2FP", this);
    save_ = picturePushButton(QStyle::SP_DialogSaveButton, text::kSavePcTip, "save", this);
    save_->setDefault(true);  // Enter
    QToolButton* exit = makeExitButton();
    exit->setIconSize(QSize(32, 32));

    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(heading, 0, 0, 1, 4);
    const char* columns[] = {text::kPcColumn, text::kDeviceColumn, text::kServerColumn};
    // Column 0 holds the captions, so the PC, device and server headings go in columns 1 to 3.
    for (int i = 0; i < 3; ++i) layout->addWidget(new QLabel(q(columns[i]), this), 1, i + 1, Qt::AlignCenter);
    auto* dateCaption = new QLabel(q(text::kDateCaption), this);
    dateCaption->setBuddy(txtDate_);
    auto* timeCaption = new QLabel(q(text::kTimeCaption), this);
    timeCaption->setBuddy(txtTime_);
    layout->addWidget(dateCaption, 2, 0);
    layout->addWidget(txtDate_, 2, 1);
    layout->addWidget(txtDateFp_, 2, 2, Qt::AlignCenter);
    layout->addWidget(txtServerDt_, 2, 3, Qt::AlignCenter);
    layout->addWidget(timeCaption, 3, 0);
    layout->addWidget(txtTime_, 3, 1);
    layout->addWidget(txtTimeFp_, 3, 2, Qt::AlignCenter);
    layout->addWidget(txtServertm_, 3, 3, Qt::AlignCenter);
    layout->addWidget(rtUpd_, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdD2FP_);
    buttons->addWidget(save_);
    buttons->addWidget(exit);
    layout->addLayout(buttons, 4, 2, 1, 2);

    setTabOrder(rtUpd_, txtDate_);
    setTabOrder(txtDate_, txtTime_);
    setTabOrder(txtTime_, cmdD2FP_);
    setTabOrder(cmdD2FP_, save_);
    setTabOrder(save_, exit);

    // What the user changes in a box is the value to program.
    connect(txtDate_, &QLineEdit::textChanged, this,
            [this](const QString& text) { work_.dateChanged(text.toUtf8().toStdString()); });
    connect(txtTime_, &QLineEdit::textChanged, this,
            [this](const QString& text) { work_.timeChanged(text.toUtf8().toStdString()); });
    // Ticked by the user or by the window: the refresh follows the box.
    connect(rtUpd_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) rtc_->start(500);
        else
            rtc_->stop();
    });
    // The filter watches rtUpd_ for losing the focus; see eventFilter.
    rtUpd_->installEventFilter(this);
    connect(rtc_, &QTimer::timeout, this, [this] { refresh(); });
    // Both programming steps run inside withoutRefresh, so no tick calls the device while they ask
    // questions or wait.
    connect(cmdD2FP_, &QPushButton::clicked, this, [this] { withoutRefresh([this] { work_.programDevice(); }); });
    connect(save_, &QPushButton::clicked, this, [this] { withoutRefresh([this] { work_.programPc(); }); });
}

void FrmRTC::withoutRefresh(const std::function<void()>& step) {
    // Its questions and the component's messages wait for the user; no
    // refresh may call the device in between.
    programming_ = true;
    rtc_->stop();
    step();
    programming_ = false;
    // The refresh resumes only if the box is still ticked and the window is active. Otherwise
    // event() starts it again at the next activation.
    if (rtUpd_->isChecked() && isActiveWindow()) rtc_->start(500);
}

void FrmRTC::showPcColumn() {
    // Set by the window, not typed: the values to program come from the clock.
    const QSignalBlocker blockDate(txtDate_);
    // The blockers are scoped, so the boxes' signals flow again once this function returns.
    const QSignalBlocker blockTime(txtTime_);
    txtDate_->setText(q(work_.pc().date));
    txtTime_->setText(q(work_.pc().time));
}

void FrmRTC::refresh() {
    // tick reads the clocks first, and the labels then show its results.
    work_.tick();
    txtDateFp_->setText(q(work_.device().date));
    txtTimeFp_->setText(q(work_.device().time));
    showPcColumn();
    txtTime_->selectAll();
    txtServerDt_->setText(q(work_.server().date));
    txtServertm_->setText(q(work_.server().time));
    // The server's problem text, empty or not, becomes the tooltip of both server labels.
    const QString problem = q(work_.serverProblem());
    txtServerDt_->setToolTip(problem);
    txtServertm_->setToolTip(problem);
}

void FrmRTC::showEvent(QShowEvent* event) {
    ToolWindow::showEvent(event);
    if (activated_) return;
    // The first activation: the PC's clock in the boxes, the refresh on,
    // the focus on the check box (a click into a box stops the refresh).
    activated_ = true;
    work_.showPcClock();
    showPcColumn();
    // Ticking the box fires toggled, and that handler starts the timer.
    rtUpd_->setChecked(true);
    rtUpd_->setFocus(Qt::OtherFocusReason);
}

bool FrmRTC::event(QEvent* event) {
    // Losing activation stops the timer but leaves the box ticked. Regaining activation restarts
    // the timer only after the first show, outside programming, with the box ticked and the timer
    // not already running.
    if (event->type() == QEvent::WindowDeactivate) rtc_->stop();
    if (event->type() == QEvent::WindowActivate && activated_ && !programming_ && rtUpd_->isChecked() &&
        !rtc_->isActive())
        rtc_->start(500);
    return ToolWindow::event(event);
}

bool FrmRTC::eventFilter(QObject* watched, QEvent* event) {
    // The check box losing the focus within the window unticks it; the
    // window losing the activation only rests the refresh.
    if (watched == rtUpd_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to another window or to a popup leaves the box ticked. A click into the date
        // box, for instance, unticks it and so stops the refresh.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) rtUpd_->setChecked(false);
    }
    return ToolWindow::eventFilter(watched, event);
}

void runFrmRTC(ToolContext& context) {
    // pcClock is declared before window, so it outlives the window and everything the window
    // holds.
    SystemClockSetter pcClock;
    FrmRTC window({context.prompter, context.box, context.clock, pcClock,
                   [](const std::string& server) { return getServerDateTimeraw(server); }, context.port,
                   context.server});
    window.exec();
}

}  // namespace quon::tool
