/*
 * Builds the pre-print texts window and mirrors PrePrintTexts in a plain text editor. Edits go to
 * texts_ through the editor's textChanged signal, except while showText is writing texts_'s text
 * into the editor, which settingText_ marks. The menu items, save and delete each call texts_ and
 * then showText, which replaces the editor's content only when it differs. The exit button and Esc
 * go through texts_.exit. The close box skips that step by way of the byCloseBox_ flag, which
 * closeEvent raises around the base handler.
 */
#include "tool/frm_header_add.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

#include "common/qt/window_functions.h"
#include "tool/pre_print_messages.h"
#include "tool/task_windows.h"

namespace quon::tool {

namespace {

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The editor's size as the window was drawn, in twips.
constexpr int kEditorWidthTwips = 8895;
constexpr int kEditorHeightTwips = 3975;

}  // namespace

FrmHeaderAdd::FrmHeaderAdd(PrePrintDeps deps, QWidget* parent) : ToolWindow(parent), texts_(std::move(deps)) {
    setObjectName(QStringLiteral("FrmHeaderAdd"));
    heading_ = makeHeading(pre_print_text::kCaption);

    menu_ = new QMenuBar(this);
    QMenu* texts = menu_->addMenu(QString::fromUtf8(pre_print_text::kMenu));
    headaddgeneral_ = texts->addAction(QString::fromUtf8(pre_print_text::kGeneralItem));
    headaddgeneral_->setObjectName(QStringLiteral("headaddgeneral"));
    headaddserial_ = texts->addAction(QString::fromUtf8(pre_print_text::kSerialItem));
    headaddserial_->setObjectName(QStringLiteral("headaddserial"));

    headerAdd_ = new QPlainTextEdit(this);
    headerAdd_->setObjectName(QStringLiteral("HeaderAdd"));
    headerAdd_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    headerAdd_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The fixed size comes from the twip constants above, converted into pixels for this window.
    headerAdd_->setFixedSize(twipsToPixelsX(*this, kEditorWidthTwips), twipsToPixelsY(*this, kEditorHeightTwips));
    // The filter watches the viewport, which is where mouse presses arrive, so a click can update
    // Label1's position.
    headerAdd_->viewport()->installEventFilter(this);

    // Label1 shows position 0 until the first click in the editor.
    label1_ = new QLabel(q(positionCaption(0)), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setStyleSheet(QStringLiteral("color: red"));

    save_ = pictureButton("save", QStyle::SP_DialogSaveButton, pre_print_text::kSaveTip);
    cmdDel_ = pictureButton("CmdDel", QStyle::SP_TrashIcon, pre_print_text::kDeleteTip);
    QToolButton* exit = makeExitButton();
    exit->setIconSize(QSize(32, 32));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(label1_);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cmdDel_);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(heading_);
    layout->addWidget(headerAdd_);
    layout->addLayout(buttons);

    connect(headerAdd_, &QPlainTextEdit::textChanged, this, [this] {
        // settingText_ keeps showText's own changes from coming back as edits.
        if (!settingText_) texts_.edited(editorText());
    });
    connect(headaddgeneral_, &QAction::triggered, this, [this] {
        texts_.chooseGeneral();
        showText();
    });
    connect(headaddserial_, &QAction::triggered, this, [this] {
        texts_.chooseDevice();
        showText();
    });
    connect(save_, &QToolButton::clicked, this, [this] {
        texts_.save();
        showText();
    });
    connect(cmdDel_, &QToolButton::clicked, this, [this] {
        texts_.remove();
        showText();
    });
}

std::string FrmHeaderAdd::editorText() const {
    // The raw text keeps every character (a no-break space too); blocks are
    // separated by the paragraph separator.
    QString text = headerAdd_->document()->toRawText();
    // Both kinds of separator become "\n", so a text whose two lines are "A" and "B" comes out as
    // "A\nB".
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.toUtf8().toStdString();
}

void FrmHeaderAdd::showText() {
    const std::string shown = editorText();
    const std::string& wanted = texts_.text();
    // When nothing differs, the editor is not touched, so its cursor stays where it is.
    if (shown == wanted) return;
    settingText_ = true;
    // For example, if the editor shows "AB" and the work holds "AB\n", only the final line end is
    // appended and nothing else is rewritten.
    if (!shown.empty() && wanted == shown + "\n") {
        // The final line end of a save: the cursor stays where it was.
        QTextCursor end(headerAdd_->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("\n"));
    } else {
        headerAdd_->setPlainText(q(wanted));
        // A text loaded is read from its start.
        headerAdd_->moveCursor(QTextCursor::Start);
    }
    settingText_ = false;
}

void FrmHeaderAdd::closeEvent(QCloseEvent* event) {
    // reject below reads this flag, which is up only while the base close handler runs.
    byCloseBox_ = true;
    ToolWindow::closeEvent(event);
    byCloseBox_ = false;
}

void FrmHeaderAdd::reject() {
    if (!byCloseBox_) {
        // exit may offer to save, and false keeps the window open. showText runs first, so any
        // text the saving changed is shown either way.
        const bool closes = texts_.exit();
        showText();
        if (!closes) return;
    }
    ToolWindow::reject();
}

bool FrmHeaderAdd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == headerAdd_->viewport() && event->type() == QEvent::MouseButtonPress) {
        // X from the box's left edge, its frame included.
        const QPoint inBox = headerAdd_->viewport()->mapTo(headerAdd_, static_cast<QMouseEvent*>(event)->position().toPoint());
        // The pixel offset is turned back into twips before positionCaption words it.
        label1_->setText(q(positionCaption(pixelsToTwipsX(*this, inBox.x()))));
    }
    return ToolWindow::eventFilter(watched, event);
}

void runFrmHeaderAdd(ToolContext& context) {
    FrmHeaderAdd window(PrePrintDeps{context.prompter, context.box, context.port, context.currentFolder});
    window.exec();
}

}  // namespace quon::tool
