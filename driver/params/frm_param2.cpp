#include "driver/params/frm_param2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/codec.h"
#include "common/qt/typing_limit.h"
#include "common/text_file.h"
#include "driver/params/param2_texts.h"

namespace quon {

namespace {

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
// Param2.ini's values are Windows-1253 bytes; the controls show Unicode.
QString shown(const std::string& bytes) { return q(win1253ToUtf8(bytes)); }
std::string stored(const QString& text) { return utf8ToWin1253(text.toStdString()); }

// A multi-line value keeps CR LF between its lines, as the file's "~" stands for.
QString shownLines(const std::string& bytes) {
    QString text = shown(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}
std::string storedLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return stored(lines);
}

// An address box has one line: a line break in its value is shown as the
// "~" the file keeps it as, and a "~" in the box is a line break again.
// Shown as the box's own line end it was saved as a bare LF, which ended
// the value at the next reading of the file.
QString shownInLine(const std::string& bytes) {
    QString text = shown(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("~"));
    return text;
}
std::string storedInLine(const QString& text) {
    QString value = text;
    // A line end put in by other means than typing is a line break too.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("~")).replace(QLatin1Char('\r'), QLatin1Char('~'));
    value.replace(QLatin1Char('\n'), QLatin1Char('~')).replace(QStringLiteral("~"), QStringLiteral("\r\n"));
    return stored(value);
}

}  // namespace

FrmParam2::FrmParam2(Param2EditorDeps deps, QWidget* parent) : QWidget(parent, Qt::Window), editor_(std::move(deps)) {
    setObjectName(QStringLiteral("frmParam2"));
    setWindowTitle(q(param2_text::kTitle));

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    chkEI_ = new QCheckBox(q(param2_text::kEMailSend), this);
    eMailSelString_ = new QLineEdit(this);
    eMailTitle_ = new QLineEdit(this);
    eMailMessage_ = new QPlainTextEdit(this);
    eMailMessage_->setMinimumHeight(80);
    taxConnect_ = new QCheckBox(q(param2_text::kTaxConnect), this);
    taxEkeep_ = new QCheckBox(q(param2_text::kTaxKeep), this);
    txtWebServer_ = new QLineEdit(this);
    txtDelimiter_ = new QLineEdit(this);
    limitTyping(*txtDelimiter_, 1);
    txtDelimiter_->setAlignment(Qt::AlignCenter);
    txtDelimiter_->setFixedWidth(40);
    QFont bold = txtDelimiter_->font();
    bold.setBold(true);
    txtDelimiter_->setFont(bold);
    txtQR_ = new QLineEdit(this);
    save_ = new QPushButton(QString::fromUtf8("Αποθήκευση"), this);
    cmkKey_ = new QPushButton(q(param2_text::kMinistryKey), this);
    cmDexit_ = new QPushButton(QString::fromUtf8("Έξοδος"), this);
    named(chkEI_, "chkEI");
    named(eMailSelString_, "eMailSelString");
    named(eMailTitle_, "eMailTitle");
    named(eMailMessage_, "eMailMessage");
    named(taxConnect_, "taxConnect");
    named(taxEkeep_, "taxEkeep");
    named(txtWebServer_, "txtWebServer");
    named(txtDelimiter_, "txtDelimiter");
    named(txtQR_, "txtQR");
    named(save_, "save");
    named(cmkKey_, "cmkKey");
    named(cmDexit_, "cmDexit");

    auto* mail = new QGroupBox(QString::fromUtf8("eMail"), this);
    auto* mailForm = new QFormLayout(mail);
    mailForm->addRow(chkEI_);
    mailForm->addRow(q(param2_text::kEMailSelString), eMailSelString_);
    mailForm->addRow(q(param2_text::kEMailTitle), eMailTitle_);
    mailForm->addRow(q(param2_text::kEMailMessage), eMailMessage_);

    auto* tax = new QGroupBox(QString::fromUtf8("Γ.Γ.Π.Σ"), this);
    auto* taxForm = new QFormLayout(tax);
    taxForm->addRow(taxEkeep_);
    taxForm->addRow(taxConnect_);
    taxForm->addRow(q(param2_text::kWebServer), txtWebServer_);
    taxForm->addRow(q(param2_text::kQrServer), txtQR_);
    auto* delimiterLabel = new QLabel(q(param2_text::kDelimiter), tax);
    delimiterLabel->setWordWrap(true);
    taxForm->addRow(delimiterLabel, txtDelimiter_);
    taxForm->addRow(cmkKey_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cmDexit_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mail);
    layout->addWidget(tax);
    layout->addLayout(buttons);

    loadControls();

    // Any edit of a text box and any click on a check box is a change; a text
    // an assistive technology puts in a box (setText) is an edit too.
    for (QLineEdit* edit : {eMailSelString_, eMailTitle_, txtWebServer_, txtDelimiter_, txtQR_})
        connect(edit, &QLineEdit::textChanged, this, [this] { setChanged(true); });
    connect(eMailMessage_, &QPlainTextEdit::textChanged, this, [this] { setChanged(true); });
    for (QCheckBox* box : {chkEI_, taxConnect_, taxEkeep_})
        connect(box, &QCheckBox::clicked, this, [this] { setChanged(true); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(cmkKey_, &QPushButton::clicked, this, [this] { editor_.enterMinistryKey(); });
    connect(cmDexit_, &QPushButton::clicked, this, [this] { exitClicked(); });
    setChanged(false);
}

void FrmParam2::loadControls() {
    const clsProp p = editor_.load();
    chkEI_->setChecked(p.eMailSend);
    eMailSelString_->setText(shown(p.eMailSelString));
    eMailTitle_->setText(shown(p.eMailTitle));
    {
        const QSignalBlocker quiet(eMailMessage_);
        eMailMessage_->setPlainText(shownLines(p.eMailMessage));
    }
    taxConnect_->setChecked(p.sendTaxFiles);
    taxEkeep_->setChecked(p.createTaxFiles);
    taxEkeep_->setEnabled(editor_.keepingEditable());
    txtWebServer_->setText(shownInLine(p.webServer));
    txtDelimiter_->setText(shown(p.sDelimiter));
    txtQR_->setText(shownInLine(p.QRServer));
}

clsProp FrmParam2::fromControls() const {
    clsProp p;
    p.eMailSend = chkEI_->isChecked();
    p.eMailSelString = stored(eMailSelString_->text());
    p.eMailTitle = stored(eMailTitle_->text());
    p.eMailMessage = storedLines(eMailMessage_->toPlainText());
    p.sendTaxFiles = taxConnect_->isChecked();
    p.createTaxFiles = taxEkeep_->isChecked();
    p.webServer = storedInLine(txtWebServer_->text());
    p.sDelimiter = stored(txtDelimiter_->text());
    p.QRServer = storedInLine(txtQR_->text());
    return p;
}

void FrmParam2::setChanged(bool changed) {
    changed_ = changed;
    save_->setEnabled(changed);
}

void FrmParam2::save() {
    if (editor_.save(fromControls())) setChanged(false);
}

void FrmParam2::exitClicked() { close(); }

void FrmParam2::closeEvent(QCloseEvent* event) {
    if (!editor_.mayClose(changed_)) {
        event->ignore();
        return;
    }
    event->accept();
}

FrmParam2* openParam2Window(Param2EditorDeps deps, QWidget* mainWindow) {
    // One window: two would each save over the other's changes.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* open = dynamic_cast<FrmParam2*>(top);
        if (!open || !open->isVisible()) continue;  // a closed one is about to be deleted
        if (open->isMinimized()) open->showNormal();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new FrmParam2(std::move(deps), nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (mainWindow) {
        const QRect frame = mainWindow->frameGeometry();
        window->move(frame.topRight());
    }
    window->show();
    return window;
}

}  // namespace quon
