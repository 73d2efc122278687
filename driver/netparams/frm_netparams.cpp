/*
 * Builds the network settings window and passes every box event to a NetparamsEditor, which holds
 * the texts, validity and colours that the window only displays. A change of text in a box goes to
 * the editor, and the box's colour and the Set button are then read back from it. Focus entering a
 * box asks the editor what to fill in and select. A typed comma or space is rewritten before the
 * box sees it. openNetparamsWindow keeps a single visible window per main window and places it
 * against the main window's right edge.
 */
#include "driver/netparams/frm_netparams.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include "driver/config/startup_texts.h"
#include "driver/netparams/netparams_texts.h"

namespace quon {

namespace {

// Converts the editor's UTF-8 texts for the boxes, giving the byte count explicitly.
QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Only the palette's Text role changes, so the box's other colours stay as the style sets them.
void paint(QLineEdit* edit, TextColour colour) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour == TextColour::Red ? Qt::red : Qt::black);
    edit->setPalette(palette);
}

}  // namespace

// Lays out a grid with the heading across all three columns in row 0, each caption and box in
// columns 0 and 1 of rows 1 to 4, and Set in column 2 spanning those four rows.
FrmNetparams::FrmNetparams(NetparamsDeps deps, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      editor_(std::move(deps)) {
    setObjectName(QStringLiteral("frmNetparams"));
    setWindowTitle(QString::fromUtf8(texts::kDriverTitle));

    heading_ = new QLabel(QString::fromUtf8(netparams_text::kHeading), this);
    QFont underlined = heading_->font();
    underlined.setUnderline(true);
    underlined.setBold(true);
    heading_->setFont(underlined);

    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed window: no resizing, no maximising
    layout->addWidget(heading_, 0, 0, 1, 3);

    // Pairs each box with the member it fills, so one loop creates all four; this is the on-screen
    // order, not the NetBox numbering.
    struct Row {
        NetBox box;
        QLineEdit** edit;
        const char* name;
        const char* caption;
    } rows[] = {
        {NetBox::txtIP, &txtIP_, "txtIP", netparams_text::kIpCaption},
        {NetBox::txtNET, &txtNET_, "txtNET", netparams_text::kNetCaption},
        {NetBox::txtGATE, &txtGATE_, "txtGATE", netparams_text::kGateCaption},
        {NetBox::txtDNS, &txtDNS_, "txtDNS", netparams_text::kDnsCaption},
    };
    int row = 1;
    for (const Row& r : rows) {
        // The editor's texts also start as the design text, so the box and the editor agree
        // without any change being reported.
        auto* edit = new QLineEdit(QString::fromLatin1(kNetDesignText), this);
        edit->setObjectName(QString::fromLatin1(r.name));
        edit->setMaxLength(kNetTextLimit);
        // Wide enough for the longest address, 15 characters, plus 16 pixels.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) + 16);
        paint(edit, TextColour::Black);
        auto* caption = new QLabel(QString::fromUtf8(r.caption), this);
        caption->setBuddy(edit);
        // Indexed by the NetBox number, so the IP caption lands at 2 and the DNS caption at 0.
        captions_[static_cast<int>(r.box)] = caption;
        *r.edit = edit;
        layout->addWidget(caption, row, 0);
        layout->addWidget(edit, row, 1);
        ++row;
    }

    command1_ = new QPushButton(QString::fromUtf8(netparams_text::kSetCaption), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);  // tall, beside the four boxes
    // Starts disabled, because no box has yet been edited into a valid address.
    command1_->setEnabled(editor_.setEnabled());
    layout->addWidget(command1_, 1, 2, 4, 1);

    // The design texts are set: only what changes them from here on counts.
    for (const Row& r : rows) {
        QLineEdit* edit = *r.edit;
        const NetBox box = r.box;
        connect(edit, &QLineEdit::textChanged, this, [this, box](const QString& text) { textChanged(box, text); });
        // The filter sees focus and key events before the box does.
        edit->installEventFilter(this);
    }
    connect(command1_, &QPushButton::clicked, this, [this] { setClicked(); });
    setTabOrder(txtIP_, txtNET_);
    setTabOrder(txtNET_, txtGATE_);
    setTabOrder(txtGATE_, txtDNS_);
    setTabOrder(txtDNS_, command1_);
}

// The fallback after the switch is only reached for a NetBox value outside the four enumerators.
QLineEdit* FrmNetparams::edit(NetBox box) const {
    switch (box) {
        case NetBox::txtDNS: return txtDNS_;
        case NetBox::txtGATE: return txtGATE_;
        case NetBox::txtIP: return txtIP_;
        case NetBox::txtNET: return txtNET_;
    }
    return txtIP_;
}

QLabel* FrmNetparams::captionOf(NetBox box) const { return captions_[static_cast<int>(box)]; }

// eventFilter calls this only for one of the four boxes, so the txtIP fallback is never reached
// from there.
NetBox FrmNetparams::boxOf(QObject* watched) const {
    for (NetBox box : {NetBox::txtDNS, NetBox::txtGATE, NetBox::txtIP, NetBox::txtNET})
        if (edit(box) == watched) return box;
    return NetBox::txtIP;
}

// The editor is updated first, so the colour and the button state then read its new verdict.
void FrmNetparams::textChanged(NetBox box, const QString& text) {
    editor_.textChanged(box, text.toStdString());
    paint(edit(box), editor_.colour(box));
    command1_->setEnabled(editor_.setEnabled());
}

void FrmNetparams::entered(NetBox box) {
    const BoxEntry entry = editor_.enter(box);
    QLineEdit* target = edit(box);
    // setText emits textChanged, so a filled-in text reaches the editor just as a typed one does,
    // and the box's validity and colour follow.
    if (entry.replaced) target->setText(q(entry.text));
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, target, [target, entry] {
        // entry is captured by value because this runs after entered() has returned.
        if (entry.length > 0) {
            target->setSelection(entry.start, entry.length);
        } else {
            target->deselect();
            target->setCursorPosition(entry.start);
        }
    });
}

bool FrmNetparams::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtIP_ || watched == txtNET_ || watched == txtGATE_ || watched == txtDNS_) {
        // Focus is not consumed: the event falls through, and the box still takes the focus.
        if (event->type() == QEvent::FocusIn) entered(boxOf(watched));
        if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            // Only a single ASCII character is considered, because typed() maps single bytes.
            if (typed.size() == 1 && typed[0].unicode() < 0x80) {
                const char c = static_cast<char>(typed[0].unicode());
                const char becomes = NetparamsEditor::typed(c);
                // For a comma or space, the box gets a "." through insert, which replaces any
                // selection and emits textChanged. Returning true keeps the original key away from
                // the box.
                if (becomes != c) {
                    static_cast<QLineEdit*>(watched)->insert(QString(QLatin1Char(becomes)));
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmNetparams::setClicked() {
    // When the window was opened by openNetparamsWindow, WA_DeleteOnClose makes close() delete it.
    // A failed Set keeps the window open with its texts.
    if (editor_.set()) close();
}

FrmNetparams* openNetparamsWindow(NetparamsDeps deps, QWidget* mainWindow) {
    if (mainWindow) {
        // By name and type: the window has no meta-object of its own for findChildren to tell it by.
        const QString name = QStringLiteral("frmNetparams");
        for (QWidget* child : mainWindow->findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly)) {
            auto* open = dynamic_cast<FrmNetparams*>(child);
            if (!open || !open->isVisible()) continue;  // a closed one is about to be deleted
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    // With the main window as parent, the window is owned by it and can be found by the search
    // above; Qt::Tool still makes it a separate window.
    auto* window = new FrmNetparams(std::move(deps), mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!mainWindow) {
        window->show();
        return window;
    }
    // Its frame's top-left corner at the main window's frame's top-right
    // corner. It is placed by its inside, around which the frame will be: an
    // X11 window manager makes the frame only as the window is shown, and
    // takes a position given before as the inside's. Until then the main
    // window's frame is the best guess of its own.
    const QRect frame = mainWindow->frameGeometry();
    // x + width is the first column right of the main window's frame, so the two frames meet
    // without overlapping.
    const QPoint corner(frame.x() + frame.width(), frame.y());
    // Creates the native window now, so windowHandle() below is not null.
    window->winId();
    QMargins margins = window->windowHandle()->frameMargins();
    // Before the first show the margins may still be zero, so the main window's margins stand in.
    // For example, left 1 and top 30 put the inside at corner + (1, 30).
    if (margins.isNull() && mainWindow->windowHandle()) margins = mainWindow->windowHandle()->frameMargins();
    // Sized first, so size() is the fixed layout size passed to setGeometry.
    window->adjustSize();
    window->setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), window->size()));
    window->show();
    return window;
}

}  // namespace quon
