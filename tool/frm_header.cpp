/*
 * Builds the header lines window and keeps its boxes and HeaderLines in step in both directions.
 * Each text or size box reports its changes to lines_ through textChanged. It does not do so while
 * showLines is copying lines_ back into the boxes, which the showing_ flag marks. Read, save and
 * closing each call lines_ and then showLines, so the boxes and the changes-left label show what
 * lines_ holds afterwards. The first show runs lines_.activate once, and reject lets lines_.close
 * decide whether the window closes.
 */
#include "tool/frm_header.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>

#include "tool/header_messages.h"
#include "tool/task_windows.h"

namespace quon::tool {

namespace {

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

FrmHeader::FrmHeader(HeaderDeps deps, QWidget* parent) : ToolWindow(parent), lines_(std::move(deps)) {
    setObjectName(QStringLiteral("FrmHeader"));
    heading_ = makeHeading(header_text::kCaption);

    auto* grid = new QGridLayout;
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Lines are counted from 1 for the object names (LogoL1, LogoL1S, ...) and from 0 for the
    // arrays and for lines_.
    for (int n = 1; n <= kHeaderLineCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        auto* text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("LogoL%1").arg(n));
        // The text box accepts no more than kHeaderTextWidth characters, and the size box below
        // accepts a single character for its code.
        text->setMaxLength(static_cast<int>(kHeaderTextWidth));
        text->setFont(fixed);
        // The whole line in sight: 32 characters of the fixed font.
        text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QString(kHeaderTextWidth, QLatin1Char('W'))) + 12);
        auto* size = new QLineEdit(this);
        size->setObjectName(QStringLiteral("LogoL%1S").arg(n));
        size->setMaxLength(1);
        size->setFont(fixed);
        size->setAlignment(Qt::AlignCenter);
        size->setFixedWidth(size->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
        texts_[i] = text;
        sizes_[i] = size;
        grid->addWidget(text, n - 1, 0);
        grid->addWidget(size, n - 1, 1);

        // The line index is captured by value, because the lambdas are called long after this loop
        // iteration has ended.
        const int line = n - 1;
        // Whatever put the text there, the keyboard or an assistive
        // technology (a screen reader, voice control) through setText: what
        // the box shows is what is saved.
        connect(text, &QLineEdit::textChanged, this, [this, line](const QString& typed) {
            // While showing_ is set, the window's own setText calls in showLines are not reported
            // back to lines_ as edits.
            if (!showing_) lines_.textEdited(line, utf8(typed));
        });
        connect(size, &QLineEdit::textChanged, this, [this, line](const QString& typed) {
            if (!showing_) lines_.sizeEdited(line, utf8(typed));
        });
        text->installEventFilter(this);
        size->installEventFilter(this);
    }
    // The legend spans every line's row in the third column and names the four size codes the size
    // boxes take.
    legend_ = new QLabel(QStringLiteral("1 = %1\n2 = %2\n3 = %3\n4 = %4")
                             .arg(QString::fromUtf8(header_text::kSizeNormal),
                                  QString::fromUtf8(header_text::kSizeDoubleHeight),
                                  QString::fromUtf8(header_text::kSizeDoubleWidth),
                                  QString::fromUtf8(header_text::kSizeDoubleBoth)),
                         this);
    legend_->setObjectName(QStringLiteral("legend"));
    legend_->setFrameShape(QFrame::StyledPanel);
    legend_->setMargin(6);
    grid->addWidget(legend_, 0, 2, kHeaderLineCount, 1, Qt::AlignTop);

    auto* changesCaption = new QLabel(QString::fromUtf8(header_text::kChangesCaption), this);
    lblHeadChanges_ = new QLabel(QString::fromUtf8(header_text::kChangesUnknown), this);
    lblHeadChanges_->setObjectName(QStringLiteral("LblHeadChanges"));
    QFont bold = lblHeadChanges_->font();
    bold.setBold(true);
    lblHeadChanges_->setFont(bold);
    lblHeadChanges_->setStyleSheet(QStringLiteral("color: red"));
    auto* changes = new QHBoxLayout;
    changes->addWidget(changesCaption);
    changes->addWidget(lblHeadChanges_);
    changes->addStretch();

    cmdRead_ = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload),
                               QString::fromUtf8(header_text::kReadCaption), this);
    cmdRead_->setObjectName(QStringLiteral("CmdRead"));
    cmdRead_->setToolTip(QString::fromUtf8(header_text::kReadTip));
    cmdRead_->setIconSize(QSize(32, 32));
    // Read is the default button, so Enter reads from the device.
    cmdRead_->setDefault(true);
    save_ = pictureButton("save", QStyle::SP_DialogSaveButton, header_text::kSaveTip);
    cmdD2FP_ = pictureButton("CmdD2FP", QStyle::SP_ArrowForward, header_text::kSendTip);
    QToolButton* exit = makeExitButton();
    exit->setIconSize(QSize(32, 32));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRead_);
    buttons->addWidget(save_);
    buttons->addWidget(cmdD2FP_);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(heading_);
    layout->addLayout(grid);
    layout->addLayout(changes);
    layout->addLayout(buttons);

    connect(cmdRead_, &QPushButton::clicked, this, [this] {
        // The button stays disabled while the read runs within this handler, and is enabled again
        // only after the boxes have been refreshed.
        cmdRead_->setEnabled(false);
        lines_.read();
        showLines();
        cmdRead_->setEnabled(true);
    });
    connect(save_, &QToolButton::clicked, this, [this] {
        lines_.save();
        showLines();
    });
    connect(cmdD2FP_, &QToolButton::clicked, this, [this] { lines_.send(); });
}

void FrmHeader::showLines() {
    // The flag stays up for the whole loop, so none of these changes reach the textChanged
    // handlers.
    showing_ = true;
    for (int n = 0; n < kHeaderLineCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        // Only a different text is set: setting a box moves its cursor.
        if (utf8(texts_[i]->text()) != lines_.text(n)) texts_[i]->setText(q(lines_.text(n)));
        if (utf8(sizes_[i]->text()) != lines_.size(n)) sizes_[i]->setText(q(lines_.size(n)));
    }
    showing_ = false;
    lblHeadChanges_->setText(q(lines_.changesLeft()));
}

void FrmHeader::showEvent(QShowEvent* event) {
    ToolWindow::showEvent(event);
    if (activated_) return;
    // Once: a window activated again keeps what the user typed.
    activated_ = true;
    // activate runs before the boxes are filled, so they show whatever it leaves in lines_.
    lines_.activate();
    showLines();
}

bool FrmHeader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

void FrmHeader::reject() {
    // close may offer to save, and its answer decides whether the window closes. showLines runs in
    // either case, so the result of a save is shown.
    const bool closes = lines_.close();
    showLines();
    if (closes) ToolWindow::reject();
}

void runFrmHeader(ToolContext& context) {
    FrmHeader window(HeaderDeps{context.prompter, context.box, context.port, context.currentFolder});
    window.exec();
}

}  // namespace quon::tool
