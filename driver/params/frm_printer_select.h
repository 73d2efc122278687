#pragma once
// The printer selection window frmPrinterSelect ("Επιλογή εξόδου
// εκτπύπωσης"): the system's printers in its order, "non-graphic printing",
// and the font each printer prints graphic documents with, kept in
// printerNFonts.Dat. A new window is made for every selection and gone when
// the selection returns.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "driver/output/printer_system.h"
#include "driver/params/printer_choice.h"

namespace quon {

// The font chooser: the chosen font, or nothing when cancelled.
using FontChooser = std::function<std::optional<FontChoice>(const FontChoice& preset, QWidget* parent)>;

// The system's font dialog, preset with `preset`.
std::optional<FontChoice> chooseFontWithDialog(const FontChoice& preset, QWidget* parent);

struct PrinterSelectDeps {
    IPrompter& prompter;
    IPrinterSystem& printers;
    std::filesystem::path appFolder;  // where printerNFonts.Dat lies
    FontChooser chooseFont;           // empty: the system's font dialog
};

class FrmPrinterSelect final : public QDialog {
public:
    explicit FrmPrinterSelect(PrinterSelectDeps deps, QWidget* parent = nullptr);

    // The printers offered, in the system's order; an item's data is its position.
    void addPrinters(const std::vector<std::string>& deviceNames);
    // Shows the window modally; the chosen printer, or nothing when the
    // selection was cancelled or no printer was chosen.
    std::optional<clsPRSelect> getPrinter();

    // The controls, by the names the system gives them.
    QLabel* lblTitle() const { return lblTitle_; }
    QCheckBox* chkRaw() const { return chkRaw_; }
    QComboBox* cmbDocType() const { return cmbDocType_; }
    QPushButton* OKButton() const { return OKButton_; }
    QPushButton* CancelButton() const { return CancelButton_; }
    QPushButton* cmdFont() const { return cmdFont_; }

    // "Font": the chosen printer's font, shown in the chooser and stored.
    void chooseFont();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;  // closing the window is a Cancel

private:
    std::string chosenPrinter() const;

    PrinterSelectDeps d_;
    std::vector<std::string> names_;
    bool cancelled_ = true;
    int chosen_ = -1;
    bool raw_ = false;
    QLabel* lblTitle_;
    QCheckBox* chkRaw_;
    QComboBox* cmbDocType_;
    QPushButton* OKButton_;
    QPushButton* CancelButton_;
    QPushButton* cmdFont_;
};

// Lets the user choose a printer in a new selection window titled `title`;
// nothing when cancelled.
std::optional<clsPRSelect> selectPrinter(const std::string& title, PrinterSelectDeps deps, QWidget* parent = nullptr);

}  // namespace quon
