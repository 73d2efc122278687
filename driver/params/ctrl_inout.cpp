/*
 * Builds one layout box: a title line with the name, two hidden pictures and a clear label, and a
 * collapsible body with three text boxes, a choose button, a grid of four QR fields and an OK
 * button. Presses leave the box only through the public std::function members, each called only
 * when set; the box itself decides nothing. One event filter on the labels and text boxes turns
 * releases into clicks, selects text on focus and handles file drops. setDisplay() pushes a box's
 * data in, texts() reads the edits back, and the box starts collapsed.
 */
#include "driver/params/ctrl_inout.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

#include "driver/params/layout_texts.h"

namespace quon {

namespace {

// The byte count is passed, so the whole std::string converts, not just up to a first NUL.
QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

constexpr int kPictureSize = 16;

// A printer: its body, the sheet going in at the back and coming out in front.
QPixmap printerPicture() {
    // With a one-pixel pen, a drawn rectangle covers its width and height plus one, so drawRect(1,
    // 6, 13, 6) spans x 1 to 14 and every shape stays inside the 16-pixel square.
    QPixmap picture(kPictureSize, kPictureSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(150, 150, 160));
    p.drawRect(1, 6, 13, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 4);
    p.setPen(QColor(0, 160, 0));
    p.drawPoint(12, 8);
    return picture;
}

// A port: a connector shell with its two rows of pins.
QPixmap portPicture() {
    QPixmap picture(kPictureSize, kPictureSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(90, 110, 170));
    // Four corners in a trapezium, wider at the top, as a connector shell.
    const QPoint shell[] = {{1, 4}, {14, 4}, {12, 11}, {3, 11}};
    p.drawPolygon(shell, 4);
    p.setPen(Qt::white);
    for (int x = 3; x <= 12; x += 2) p.drawPoint(x, 6);
    for (int x = 4; x <= 11; x += 2) p.drawPoint(x, 9);
    return picture;
}

// The picture starts hidden; setDisplay() shows at most one of the two for the output's kind.
QLabel* pictureLabel(const QPixmap& picture, const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(picture);
    label->setFixedSize(kPictureSize, kPictureSize);
    label->hide();
    return label;
}

void colour(QLineEdit* edit, const QColor& background) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, background);
    // Text is forced black so it stays readable on the light backgrounds whatever the style's
    // palette says.
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
}

// The one local file (or folder) a drag carries; nothing for several, for a
// remote address, or for anything that is not a file.
std::optional<QString> singleLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    // Several URLs, or one that is not a local file, give nothing, so the drag is refused rather
    // than taking only the first.
    if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
    QString path = urls.front().toLocalFile();
    if (path.isEmpty()) return std::nullopt;
    return path;
}

// Only a left-button release inside the widget counts, so a press dragged off the label before
// release is not a click.
bool isClick(QEvent* event, QWidget* on) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton && on->rect().contains(mouse->position().toPoint());
}

}  // namespace

// The object name keeps the 0-based index and cIndex_ the 1-based one: index 0 gives
// "ctrl_inout1_0" and box number 1.
CtrlInout::CtrlInout(int index, QWidget* parent) : QFrame(parent), cIndex_(index + 1) {
    setObjectName(QStringLiteral("ctrl_inout1_%1").arg(index));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);

    lblName_ = new QLabel(q(layout_text::kUnsetTitle), this);
    lblName_->setObjectName(QStringLiteral("lblName"));
    lblName_->setCursor(Qt::PointingHandCursor);
    lblName_->setMinimumHeight(kPictureSize);  // every title line as high, with a picture or without
    imgPrint_ = pictureLabel(printerPicture(), "imgPrint", this);
    imgPort_ = pictureLabel(portPicture(), "imgPort", this);
    lblCancel_ = new QLabel(q(layout_text::kClear), this);
    lblCancel_->setObjectName(QStringLiteral("lblCancel"));
    {
        QFont bold = lblCancel_->font();
        bold.setBold(true);
        lblCancel_->setFont(bold);
        // Dark red while usable; greyed, as any disabled control, while the box is unused.
        QPalette palette = lblCancel_->palette();
        // The Disabled group is left to the style, so the label greys as any disabled control
        // would.
        for (auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::WindowText, QColor(0x80, 0, 0));
        lblCancel_->setPalette(palette);
    }
    // Disabled until setDisplay() says there is something to clear.
    lblCancel_->setEnabled(false);
    lblName_->installEventFilter(this);
    lblCancel_->installEventFilter(this);

    auto* titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(3, 0, 3, 0);
    titleLine->setSpacing(3);
    titleLine->addWidget(lblName_);
    titleLine->addWidget(imgPrint_);
    titleLine->addWidget(imgPort_);
    titleLine->addStretch();
    titleLine->addWidget(lblCancel_);

    body_ = new QWidget(this);
    // One background per text box, in txtName_ order: source, output, picture.
    const QColor backgrounds[] = {QColor(0xCC, 0xE5, 0xFF), QColor(0xFF, 0xFF, 0xC0), QColor(0xE0, 0xE0, 0xE0)};
    for (std::size_t i = 0; i < txtName_.size(); ++i) {
        auto* edit = new QLineEdit(body_);
        edit->setObjectName(QStringLiteral("txtName_%1").arg(i));
        colour(edit, backgrounds[i]);
        edit->installEventFilter(this);
        txtName_[i] = edit;
    }
    // Only the source and the picture take a dropped file; the output takes no drop.
    txtName_[0]->setAcceptDrops(true);
    txtName_[1]->setAcceptDrops(false);
    txtName_[2]->setAcceptDrops(true);
    Command1_ = new QPushButton(q(layout_text::kChooseOutput), body_);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command1_->setFixedWidth(22);
    Command1_->setAutoDefault(false);

    // qrFields_ must exist before qrField() runs, since each QR field is created inside it.
    qrFields_ = new QWidget(body_);
    auto* qrGrid = new QGridLayout(qrFields_);
    qrGrid->setContentsMargins(0, 0, 0, 0);
    qrGrid->setHorizontalSpacing(3);
    qrGrid->setVerticalSpacing(0);
    txtPx_ = qrField("txtPx", "0");
    txtPy_ = qrField("txtPy", "0");
    txtW_ = qrField("txtW", "3");
    txtH_ = qrField("txtH", "3");
    const std::pair<const char*, QLineEdit*> qr[] = {{layout_text::kQrX, txtPx_},
                                                     {layout_text::kQrY, txtPy_},
                                                     {layout_text::kQrWidth, txtW_},
                                                     {layout_text::kQrHeight, txtH_}};
    // Captions go in row 0 and their fields in row 1, one column each, in the order of `qr`.
    for (int column = 0; column < 4; ++column) {
        auto* caption = new QLabel(q(qr[column].first), qrFields_);
        QFont small = caption->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        caption->setFont(small);
        qrGrid->addWidget(caption, 0, column);
        qrGrid->addWidget(qr[column].second, 1, column);
    }

    cmdSave_ = new QPushButton(q(layout_text::kConfirm), body_);
    cmdSave_->setObjectName(QStringLiteral("cmdSave"));
    cmdSave_->setAutoDefault(false);

    auto* output = new QHBoxLayout;
    output->setSpacing(2);
    output->addWidget(txtName_[1]);
    output->addWidget(Command1_);
    auto* save = new QHBoxLayout;
    save->addStretch();
    save->addWidget(cmdSave_);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(3, 2, 3, 3);
    bodyLayout->setSpacing(3);
    bodyLayout->addWidget(txtName_[0]);
    bodyLayout->addLayout(output);
    bodyLayout->addWidget(txtName_[2]);
    bodyLayout->addWidget(qrFields_);
    bodyLayout->addLayout(save);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(titleLine);
    layout->addWidget(body_);
    layout->addStretch();

    connect(cmdSave_, &QPushButton::clicked, this, [this] {
        if (okPressed) okPressed();
    });
    connect(Command1_, &QPushButton::clicked, this, [this] {
        if (choosePressed) choosePressed();
    });
    // expanded_ starts true, so this call is what hides the body and puts the flag in step with
    // it.
    setExpanded(false);
}

QLineEdit* CtrlInout::qrField(const char* name, const char* text) {
    auto* edit = new QLineEdit(QString::fromLatin1(text), qrFields_);
    edit->setObjectName(QString::fromLatin1(name));
    // Room for "-32768", no more: four of them make the width of the box.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-32768")) + 14);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

void CtrlInout::setDisplay(const BoxDisplay& shown) {
    lblName_->setText(q(shown.title));
    for (std::size_t i = 0; i < txtName_.size(); ++i)
        txtName_[i]->setText(q(i == 0 ? shown.texts.source : i == 1 ? shown.texts.output : shown.texts.image));
    txtPx_->setText(q(shown.texts.qrX));
    txtPy_->setText(q(shown.texts.qrY));
    txtW_->setText(q(shown.texts.qrWidth));
    txtH_->setText(q(shown.texts.qrHeight));
    lblCancel_->setEnabled(shown.clearEnabled);
    imgPrint_->setVisible(shown.picture == OutputPicture::Printer);
    imgPort_->setVisible(shown.picture == OutputPicture::Port);
    qrFields_->setVisible(shown.qrFieldsShown);
}

BoxTexts CtrlInout::texts() const {
    // The values follow BoxTexts' member order: source, output, image, then QR x, y, width and
    // height, each as UTF-8.
    return {txtName_[0]->text().toStdString(), txtName_[1]->text().toStdString(), txtName_[2]->text().toStdString(),
            txtPx_->text().toStdString(),      txtPy_->text().toStdString(),      txtW_->text().toStdString(),
            txtH_->text().toStdString()};
}

void CtrlInout::setExpanded(bool expanded) {
    expanded_ = expanded;
    body_->setVisible(expanded);
}

// Clicks on the two labels are consumed; a click on a disabled "x" is swallowed without calling
// clearPressed.
bool CtrlInout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblName_ && isClick(event, lblName_)) {
        if (Click) Click();
        return true;
    }
    if (watched == lblCancel_ && isClick(event, lblCancel_)) {
        if (lblCancel_->isEnabled() && clearPressed) clearPressed();
        return true;
    }
    for (QLineEdit* edit : txtName_) {
        if (watched != edit) continue;
        // Entering a box selects its text, also when a click put the cursor there.
        if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        // Every event of a drop-taking box goes to takeDrop(); the output box, which takes no
        // drops, falls through to the frame's filter.
        if (edit->acceptDrops()) return takeDrop(edit, event);
    }
    return QFrame::eventFilter(watched, event);
}

// Handling the drag here, and returning true, keeps QLineEdit's own handling from inserting the
// dragged data as text.
bool CtrlInout::takeDrop(QLineEdit* edit, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // DragEnter and DragMove must both be accepted or the drop is not offered;
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (singleLocalFile(drag->mimeData())) drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (auto path = singleLocalFile(drop->mimeData())) {
                // The dropped path replaces the whole text rather than being inserted at the
                // cursor.
                edit->setText(*path);
                drop->acceptProposedAction();
            } else {
                drop->ignore();
            }
            return true;
        }
        // Any other event returns false, so typing and focus reach the text box as usual.
        default: return false;
    }
}

}  // namespace quon
