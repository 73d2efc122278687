/*
 * Builds the modal login dialog and connects its buttons to a Login object that checks the typed
 * password. runLogin sets the level and its lock from the request, runs the dialog and reads
 * LoginOK once it closes. The password is copied out of the widget and every copy is wiped around
 * the check. The window is centred when it is built and, when it has an ownerform, moved beside it
 * each time it is activated.
 */
#include "driver/shell/frm_login.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "common/wipe.h"
#include "driver/shell/security_texts.h"

namespace quon {

namespace {
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The typed text as UTF-8, the widget's copies wiped once taken.
std::string takeSecret(QLineEdit& edit) {
    QString text = edit.text();
    QByteArray utf8 = text.toUtf8();
    std::string secret(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // Both the byte copy and the QString are overwritten before they go out of scope, so only the
    // returned string holds the secret, and the caller wipes it.
    utf8.fill('\0');
    text.fill(QChar(u'\0'));
    return secret;
}
}  // namespace

FrmLogin::FrmLogin(IPrompter& prompter, const std::filesystem::path& appFolder, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      login_(prompter, appFolder) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(q(security_text::kLoginTitle));
    setModal(true);

    cmbLevel_ = new QComboBox(this);
    cmbLevel_->setObjectName(QStringLiteral("cmbLevel"));
    cmbLevel_->addItems({q(security_text::kAdministrator), q(security_text::kOperator)});
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtPassword_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    txtPassword_->setMaxLength(100);
    txtPassword_->setMinimumWidth(180);
    cmdOK_ = new QPushButton(q(security_text::kOk), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default button, so Enter in the password box submits the password.
    cmdOK_->setDefault(true);
    cmdOK_->setAutoDefault(true);
    cmdCancel_ = new QPushButton(q(security_text::kCancel), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(q(security_text::kLevel), this), 0, 0);
    form->addWidget(cmbLevel_, 0, 1);
    form->addWidget(new QLabel(q(security_text::kPassword), this), 1, 0);
    form->addWidget(txtPassword_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cancelClicked(); });

    // Index 1 is the operator, by the order of the items added above; runLogin sets it again from
    // the request.
    cmbLevel_->setCurrentIndex(1);
    txtPassword_->setFocus();
    // The size is settled first so that frameGeometry is final before centring; without a screen
    // the window stays where Qt puts it.
    adjustSize();
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void FrmLogin::okClicked() {
    std::string typed = takeSecret(*txtPassword_);
    // The combo box index is the list index; Login::ok checks the password of level listIndex + 1.
    const bool accepted = login_.ok(cmbLevel_->currentIndex(), typed);
    // Wiped whatever the result, before the dialog closes or is shown again.
    wipe(typed);
    if (accepted) {
        accept();
        return;
    }
    // Another try: the text selected, so that typing replaces it.
    txtPassword_->setFocus();
    txtPassword_->selectAll();
}

void FrmLogin::cancelClicked() { reject(); }

void FrmLogin::reject() {
    // Cancel, Escape and any other reject all come through here, so Login records every give-up
    // before the dialog closes.
    login_.cancel();
    QDialog::reject();
}

bool FrmLogin::event(QEvent* e) {
    // Beside its owner: the left edge on the owner's right edge, the top kept.
    if (e->type() == QEvent::WindowActivate && ownerform) {
        const QRect owner = ownerform->frameGeometry();
        move(owner.x() + owner.width(), frameGeometry().y());
    }
    return QDialog::event(e);
}

bool runLogin(const LoginRequest& request, IPrompter& prompter, const std::filesystem::path& appFolder,
              QWidget* mainWindow) {
    FrmLogin window(prompter, appFolder);
    // Only a request that asks to sit beside its owner gets one; otherwise the centring done in
    // the constructor stands.
    if (request.besideOwner) window.ownerform = mainWindow;
    window.cmbLevel()->setCurrentIndex(request.listIndex);
    // A locked level keeps showing the requested level, but the user cannot change it.
    window.cmbLevel()->setEnabled(!request.levelLocked);
    window.exec();
    // Read after exec returns, whether the window closed through OK or was cancelled.
    const bool ok = window.LoginOK();
    // Nothing typed outlives the window.
    window.txtPassword()->clear();
    return ok;
}

}  // namespace quon
