#pragma once
// The window "Παράμετροι ΙΙ" (frmParam2): e-mail invoicing and the keeping
// and sending of the tax data, as Param2.ini holds them. Opened without
// blocking the main window, beside it; every opening reads the file afresh.

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "common/qt/unsaved_edits.h"
#include "driver/params/param2_editor.h"

namespace quon {

class FrmParam2 final : public QWidget, public HoldsUnsavedEdits {
public:
    explicit FrmParam2(Param2EditorDeps deps, QWidget* parent = nullptr);

    // Unsaved changes; setting it enables or disables the save button.
    bool Changed() const { return changed_; }
    void setChanged(bool changed);

    // The controls, by the names the system gives them.
    QCheckBox* chkEI() const { return chkEI_; }
    QLineEdit* eMailSelString() const { return eMailSelString_; }
    QLineEdit* eMailTitle() const { return eMailTitle_; }
    QPlainTextEdit* eMailMessage() const { return eMailMessage_; }
    QCheckBox* taxConnect() const { return taxConnect_; }
    QCheckBox* taxEkeep() const { return taxEkeep_; }
    QLineEdit* txtWebServer() const { return txtWebServer_; }
    QLineEdit* txtDelimiter() const { return txtDelimiter_; }
    QLineEdit* txtQR() const { return txtQR_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cmkKey() const { return cmkKey_; }
    QPushButton* cmDexit() const { return cmDexit_; }

    // The program ends on a request from outside: nobody is asked.
    bool hasUnsavedEdits() const override { return changed_; }
    void dropUnsavedEdits() override { setChanged(false); }

    // The window's clicks, callable from tests.
    void save();
    void exitClicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadControls();
    clsProp fromControls() const;

    Param2Editor editor_;
    bool changed_ = false;
    bool closing_ = false;
    QCheckBox* chkEI_;
    QLineEdit* eMailSelString_;
    QLineEdit* eMailTitle_;
    QPlainTextEdit* eMailMessage_;
    QCheckBox* taxConnect_;
    QCheckBox* taxEkeep_;
    QLineEdit* txtWebServer_;
    QLineEdit* txtDelimiter_;
    QLineEdit* txtQR_;
    QPushButton* save_;
    QPushButton* cmkKey_;
    QPushButton* cmDexit_;
};

// Opens the window without blocking, its top-left corner at the top-right
// corner of `mainWindow`. It deletes itself when closed. While it is open,
// opening it again brings it forward with what it holds.
FrmParam2* openParam2Window(Param2EditorDeps deps, QWidget* mainWindow);

}  // namespace quon
