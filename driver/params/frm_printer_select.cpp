/*
 * Shows a modal tool window that lists the printers and lets the user pick one, with an optional
 * raw-print flag, and lets them set a font for the highlighted printer. selectPrinter builds the
 * window, sets its title, fills the list through addPrinters and waits in getPrinter. The OK click
 * records the list item's stored position in chosen_ and the check box in raw_. reject marks the
 * window cancelled. getPrinter turns these into a clsPRSelect, or nothing. The Font button reads
 * that printer's entry from the printer-fonts file in the application folder, offers it for change
 * and writes the choice back.
 */
#include "driver/params/frm_printer_select.h"

#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "driver/config/startup_texts.h"
#include "driver/output/printer_fonts.h"
#include "driver/params/layout_texts.h"

namespace quon {

namespace {

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Auto-default is off on every button so that Enter goes to OK, the only default button, whichever
// button has the focus.
QPushButton* button(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(q(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

std::optional<FontChoice> chooseFontWithDialog(const FontChoice& preset, QWidget* parent) {
    QFont initial(q(preset.family));
    // A preset size of zero or less leaves the dialog's font at its default size.
    if (preset.pointSize > 0) initial.setPointSizeF(preset.pointSize);
    initial.setBold(preset.bold);
    initial.setItalic(preset.italic);
    initial.setStrikeOut(preset.strikethrough);
    initial.setUnderline(preset.underline);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) return std::nullopt;
    // pointSizeF is -1 for a font sized in pixels; the preset size is kept then, e.g. a preset of
    // 10 stays 10.
    return FontChoice{font.family().toStdString(),
                      font.pointSizeF() > 0 ? font.pointSizeF() : preset.pointSize,
                      font.bold(),
                      font.italic(),
                      font.strikeOut(),
                      font.underline()};
}

FrmPrinterSelect::FrmPrinterSelect(PrinterSelectDeps deps, QWidget* parent)
    // A tool window: no control box, not in the taskbar.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), d_(std::move(deps)) {
    setObjectName(QStringLiteral("frmPrinterSelect"));
    setWindowTitle(q(layout_text::kSelectPrinterCaption));
    setModal(true);

    lblTitle_ = new QLabel(this);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle_->font();
    bold.setBold(true);
    lblTitle_->setFont(bold);
    chkRaw_ = new QCheckBox(q(layout_text::kRawPrint), this);
    chkRaw_->setObjectName(QStringLiteral("chkRaw"));
    cmbDocType_ = new QComboBox(this);
    cmbDocType_->setObjectName(QStringLiteral("cmbDocType"));
    cmbDocType_->setMinimumWidth(260);
    OKButton_ = button(layout_text::kOk, "OKButton", this);
    CancelButton_ = button(layout_text::kCancel, "CancelButton", this);
    cmdFont_ = button(layout_text::kFont, "cmdFont", this);
    OKButton_->setDefault(true);
    // OK and Font stay disabled until a printer is selected (index 0 or above); the handler below
    // enables them then and disables them again at index -1.
    OKButton_->setEnabled(false);
    cmdFont_->setEnabled(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton_);
    buttons->addWidget(CancelButton_);
    buttons->addStretch();
    buttons->addWidget(cmdFont_);
    auto* choice = new QVBoxLayout;
    choice->addWidget(lblTitle_);
    choice->addWidget(cmbDocType_);
    choice->addWidget(chkRaw_);
    choice->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(choice, 1);
    layout->addLayout(buttons);

    connect(cmbDocType_, &QComboBox::currentIndexChanged, this, [this](int index) {
        OKButton_->setEnabled(index >= 0);
        cmdFont_->setEnabled(index >= 0);
    });
    connect(OKButton_, &QPushButton::clicked, this, [this] {
        cancelled_ = false;
        // Each item's data is its position in names_, so chosen_ indexes names_ directly.
        chosen_ = cmbDocType_->currentData().toInt();
        raw_ = chkRaw_->isChecked();
        done(QDialog::Accepted);
    });
    connect(CancelButton_, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdFont_, &QPushButton::clicked, this, [this] { chooseFont(); });
}

void FrmPrinterSelect::addPrinters(const std::vector<std::string>& deviceNames) {
    names_ = deviceNames;
    const QSignalBlocker quiet(cmbDocType_);
    // The blocker also silences the automatic selection of the first item added, so the buttons
    // stay disabled after the index is reset to -1.
    for (std::size_t i = 0; i < names_.size(); ++i) cmbDocType_->addItem(q(names_[i]), static_cast<int>(i));
    cmbDocType_->setCurrentIndex(-1);  // nothing chosen until the user picks a printer
}

std::optional<clsPRSelect> FrmPrinterSelect::getPrinter() {
    adjustSize();
    setFixedSize(sizeHint());
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
    // Nothing is returned when the window was cancelled or the recorded position lies outside
    // names_.
    if (cancelled_ || chosen_ < 0 || chosen_ >= static_cast<int>(names_.size())) return std::nullopt;
    return clsPRSelect{names_[static_cast<std::size_t>(chosen_)], raw_};
}

std::string FrmPrinterSelect::chosenPrinter() const {
    const int at = cmbDocType_->currentData().toInt();
    // Returns an empty name when nothing is selected or the stored position is out of range;
    // chooseFont then does nothing.
    if (cmbDocType_->currentIndex() < 0 || at < 0 || at >= static_cast<int>(names_.size())) return {};
    return names_[static_cast<std::size_t>(at)];
}

void FrmPrinterSelect::chooseFont() {
    const std::string printer = chosenPrinter();
    if (printer.empty()) return;
    const std::filesystem::path file = printerFontsPath(d_.appFolder);
    const std::string key = printerFontKey(printer);
    const PrinterFont stored = ReadPrinterFont(file, key);
    // A chooser supplied in the deps takes precedence over the font dialog.
    const FontChooser choose = d_.chooseFont ? d_.chooseFont : FontChooser(chooseFontWithDialog);
    const std::optional<FontChoice> chosen = choose(fontChoiceFor(stored), this);
    if (!chosen) return;
    // The stored entry's index goes back with the new choice. A failed save is reported with its
    // error appended to the message.
    if (Status saved = SavePrinterFont(file, key, fontToStore(*chosen, stored.index)); !saved)
        d_.prompter.message({layout_text::kFontNotSaved + saved.error(), MsgIcon::Error, texts::kDriverTitle});
}

void FrmPrinterSelect::keyPressEvent(QKeyEvent* event) {
    // Esc presses "Font", the window's cancel button; it does not close the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (cmdFont_->isEnabled()) cmdFont_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmPrinterSelect::reject() {
    cancelled_ = true;
    // With chosen_ at -1, getPrinter returns nothing even if a printer was selected.
    chosen_ = -1;
    QDialog::reject();
}

std::optional<clsPRSelect> selectPrinter(const std::string& title, PrinterSelectDeps deps, QWidget* parent) {
    // The printer system is taken from deps before deps is moved into the window.
    IPrinterSystem& printers = deps.printers;
    FrmPrinterSelect window(std::move(deps), parent);
    window.lblTitle()->setText(q(title));
    window.addPrinters(printers.printerNames());
    return window.getPrinter();
}

}  // namespace quon
