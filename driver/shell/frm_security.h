#pragma once
// The security window frmSecurity ("Ρυθμίσεις Ασφάλειας"): the passwords of
// the two levels, each stored by its own "Αλλαγή", and the window options of
// the main and status windows, stored by the save button. A fixed dialog
// whose top-left corner lies at its owner's top-right corner.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "driver/shell/security_settings.h"

namespace quon {

class FrmSecurity final : public QDialog {
public:
    explicit FrmSecurity(SecuritySettingsDeps deps, QWidget* parent = nullptr);

    // The window it opens beside (the main window).
    QPointer<QWidget> ownerform;

    // The controls, by the names the system gives them; index 0 is the main
    // window's option (or the person in charge's row), 1 the status window's
    // (or the operator's row).
    QLineEdit* txtPass(int i) const { return txtPass_[i]; }
    QLineEdit* txtPass1(int i) const { return txtPass1_[i]; }
    QPushButton* cmdPassChange(int i) const { return cmdPassChange_[i]; }
    QCheckBox* chkTerminate(int i) const { return chkTerminate_[i]; }
    QCheckBox* chkMin(int i) const { return chkMin_[i]; }
    QCheckBox* chkOnTop(int i) const { return chkOnTop_[i]; }
    QCheckBox* chkshowPos(int i) const { return chkshowPos_[i]; }
    QLineEdit* txtShowPos(int i) const { return txtShowPos_[i]; }
    QCheckBox* chkUseFMP() const { return chkUseFMP_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cmDexit() const { return cmDexit_; }

    // The window's clicks, callable from tests.
    void passChangeClicked(int row);
    void saveClicked();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void showOptions(const SecurityOptionControls& controls);
    SecurityOptionControls optionsShown() const;
    void passwordTyped(int row);

    SecuritySettings settings_;
    QLineEdit* txtPass_[2];
    QLineEdit* txtPass1_[2];
    QPushButton* cmdPassChange_[2];
    QCheckBox* chkTerminate_[2];
    QCheckBox* chkMin_[2];
    QCheckBox* chkOnTop_[2];
    QCheckBox* chkshowPos_[2];
    QLineEdit* txtShowPos_[2];
    QCheckBox* chkUseFMP_;
    QPushButton* save_;
    QPushButton* cmDexit_;
};

// Shows the window modally beside `mainWindow`.
void runSecurityWindow(SecuritySettingsDeps deps, QWidget* mainWindow);

}  // namespace quon
