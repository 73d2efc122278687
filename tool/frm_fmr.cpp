/*
 * Builds the fiscal memory report window and wires it to FiscalMemoryReport. Turning a radio
 * button on asks the work object for that mode's captions and default texts and puts them in the
 * labels and boxes. The OK button hides the window, sends the boxes' texts with the remembered
 * period, then closes the dialog. An event filter on the two boxes turns a typed full stop into a
 * dash and selects the start of a box on entry. runFrmFMR builds the window from the tool context
 * and runs it modally.
 */
#include "tool/frm_fmr.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

#include "tool/fiscal_memory_report_texts.h"
#include "tool/task_windows.h"

namespace quon::tool {
namespace {

// These convert between the work's UTF-8 std::string and Qt's QString in both directions.
QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
QString q(const char* utf8) { return QString::fromUtf8(utf8); }
std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

FrmFMR::FrmFMR(FiscalMemoryReportDeps deps, QWidget* parent) : ToolWindow(parent), work_(std::move(deps)) {
    setObjectName(QStringLiteral("FrmFMR"));

    QLabel* heading = makeHeading(text::kFmrHeading, true);

    option1_ = new QRadioButton(q(text::kByDates), this);
    option1_->setObjectName(QStringLiteral("Option1"));
    option2_ = new QRadioButton(q(text::kByZ), this);
    option2_->setObjectName(QStringLiteral("Option2"));
    lblStart_ = new QLabel(this);
    lblStart_->setObjectName(QStringLiteral("lblStart"));
    lblEnd_ = new QLabel(this);
    lblEnd_->setObjectName(QStringLiteral("lblEnd"));
    txtStart_ = new QLineEdit(this);
    txtStart_->setObjectName(QStringLiteral("TxtStart"));
    txtEnd_ = new QLineEdit(this);
    txtEnd_->setObjectName(QStringLiteral("TxtEnd"));
    lblStart_->setBuddy(txtStart_);
    lblEnd_->setBuddy(txtEnd_);
    for (QLineEdit* box : {txtStart_, txtEnd_}) {
        // Each box is wide enough for a ten-character date plus room for its frame, and each box's
        // events pass through eventFilter below.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 16);
        box->installEventFilter(this);
    }

    cmdOk_ = new QPushButton(this);
    cmdOk_->setObjectName(QStringLiteral("CmdOk"));
    cmdOk_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cmdOk_->setIconSize(QSize(32, 32));
    cmdOk_->setToolTip(q(text::kRunTip));
    cmdOk_->setAccessibleName(q(text::kRunTip));
    cmdOk_->setDefault(true);  // Enter
    QToolButton* exit = makeExitButton();
    exit->setIconSize(QSize(32, 32));

    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(heading, 0, 0, 1, 2);
    layout->addWidget(option1_, 1, 0);
    layout->addWidget(option2_, 1, 1);
    layout->addWidget(lblStart_, 2, 0);
    layout->addWidget(txtStart_, 2, 1);
    layout->addWidget(lblEnd_, 3, 0);
    layout->addWidget(txtEnd_, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk_);
    buttons->addWidget(exit);
    layout->addLayout(buttons, 4, 0, 1, 2);

    // The tab order follows the grid: the two modes, the two boxes, then run and exit.
    setTabOrder(option1_, option2_);
    setTabOrder(option2_, txtStart_);
    setTabOrder(txtStart_, txtEnd_);
    setTabOrder(txtEnd_, cmdOk_);
    setTabOrder(cmdOk_, exit);

    // Only the button that turns on acts, so a change of mode fills the boxes once. These
    // connections are made before option1_ is checked below, so that first check already fills the
    // boxes for dates.
    connect(option1_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) choose(ReportPeriod::ByDates);
    });
    connect(option2_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) choose(ReportPeriod::ByZNumbers);
    });
    connect(cmdOk_, &QPushButton::clicked, this, [this] { send(); });

    // The first in the tab order gets the focus and with it the choice: dates.
    option1_->setChecked(true);
    option1_->setFocus(Qt::OtherFocusReason);
}

void FrmFMR::choose(ReportPeriod period) {
    // send uses period_, not the state of the radio buttons.
    period_ = period;
    // The dates are taken from the clock at the moment of choosing, so choosing a mode again
    // refills both boxes and drops anything typed.
    const PeriodBoxes boxes = work_.choose(period);
    lblStart_->setText(q(boxes.startCaption));
    lblEnd_->setText(q(boxes.endCaption));
    txtStart_->setText(q(boxes.start));
    txtEnd_->setText(q(boxes.end));
}

void FrmFMR::send() {
    // Out of the way while the device prints; the component's messages show alone.
    hide();
    // Pending events, the hide among them, get a turn before the send runs on this thread.
    QCoreApplication::processEvents();
    work_.send(period_, utf8(txtStart_->text()), utf8(txtEnd_->text()));
    // The dialog closes after every send, whatever the device answered.
    accept();
}

bool FrmFMR::eventFilter(QObject* watched, QEvent* event) {
    // Only the two period boxes are handled here; events for any other object go straight to the
    // base filter.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == txtStart_ || box == txtEnd_)) {
        // A typed "." becomes "-", so typing 01.02.24 gives 01-02-24, which periodField reads as
        // 010224. Returning true keeps the full stop out of the box.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QStringLiteral(".")) {
            box->insert(QStringLiteral("-"));
            return true;
        }
        // Entering a box selects its first nine characters, after the click that gave the focus.
        if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, box, [box] { box->setSelection(0, 9); });
    }
    return ToolWindow::eventFilter(watched, event);
}

void runFrmFMR(ToolContext& context) {
    // The window and its work exist only for this call, and exec blocks until the dialog closes.
    FrmFMR window({context.prompter, context.box, context.clock, context.port});
    window.exec();
}

}  // namespace quon::tool
