#pragma once
// The signature-file reader FrmEdit: a document's "_a" text, its "_b"
// signature, a day's "_c" Z signature and its "_e" economic data, with "<"
// and ">" to move through the day's documents. From here a document is
// re-issued as a copy (F9), the last document reprinted (F8), the shown one
// reprinted (Shift+F9), or its files printed as text on a chosen printer.

#include <QAction>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

#include "common/prompter.h"
#include "driver/operations/reprint/reissue.h"
#include "driver/operations/reprint/reprint.h"
#include "driver/operations/reprint/signature_file_set.h"
#include "driver/output/graphic_printer.h"

namespace quon {

struct FrmEditDeps {
    const ReprintDeps& reprint;
    const ReissueDeps& reissue;
    IPrompter& prompter;
    IGraphicPrinter& printers;
};

class FrmEdit final : public QDialog {
public:
    FrmEdit(FrmEditDeps deps, SignatureFileSet files, QWidget* parent = nullptr);

    // The printer choice for the "(ΕΛΟΤ)" menus: a printer name, or nothing
    // when the choice was cancelled. The printer dialog unless replaced.
    std::function<std::optional<std::string>()> choosePrinter;

    const SignatureFileSet& files() const { return files_; }
    QPlainTextEdit* boxA() const { return boxA_; }
    QPlainTextEdit* boxB() const { return boxB_; }
    QPlainTextEdit* boxC() const { return boxC_; }
    QPlainTextEdit* boxE() const { return boxE_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    QAction* reissueAction() const { return reissue_; }
    QAction* reprintLastAction() const { return reprintLast_; }
    QAction* reprintShownAction() const { return reprintShown_; }
    QAction* printWithSignatureAction() const { return printWith_; }
    QAction* printWithoutSignatureAction() const { return printWithout_; }

    // "<" (-1) and ">" (+1).
    void move(int step);
    // Empties the boxes and loads each file; one that cannot be read stays empty.
    void reload();

private:
    void reprintShown();
    void printAsText(bool withSignature);

    FrmEditDeps d_;
    SignatureFileSet files_;
    QPlainTextEdit* boxA_;
    QPlainTextEdit* boxB_;
    QPlainTextEdit* boxC_;
    QPlainTextEdit* boxE_;
    QPushButton* previous_;
    QPushButton* next_;
    QAction* reissue_;
    QAction* reprintLast_;
    QAction* reprintShown_;
    QAction* printWith_;
    QAction* printWithout_;
};

// Opens the reader modally for a file chosen in the signature-file list;
// names that are not signature files are ignored.
void openSignatureFileReader(const std::filesystem::path& chosen, FrmEditDeps deps, QWidget* parent);

}  // namespace quon
