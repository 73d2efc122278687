#pragma once
// The login window frmLogin ("Login"): a level and a password. A fixed tool
// window without a close box, centred, or beside its `ownerform`; OK checks
// the password (a wrong one is told and may be typed again), Cancel gives up.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "driver/shell/login.h"

namespace quon {

class FrmLogin final : public QDialog {
public:
    FrmLogin(IPrompter& prompter, const std::filesystem::path& appFolder, QWidget* parent = nullptr);

    // The window beside which the login opens; none: centred on the screen.
    QPointer<QWidget> ownerform;
    bool LoginOK() const { return login_.LoginOK; }

    QComboBox* cmbLevel() const { return cmbLevel_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // The window's clicks, callable from tests.
    void okClicked();
    void cancelClicked();

protected:
    bool event(QEvent* e) override;
    void reject() override;

private:
    Login login_;
    QComboBox* cmbLevel_;
    QLineEdit* txtPassword_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

// Shows the login modally as `request` asks, beside `mainWindow` when it
// asks for that; whether the login succeeded.
bool runLogin(const LoginRequest& request, IPrompter& prompter, const std::filesystem::path& appFolder,
              QWidget* mainWindow);

}  // namespace quon
