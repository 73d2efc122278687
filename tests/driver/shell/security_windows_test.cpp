// The login and security windows on the offscreen platform, with the
// scripted prompter and real cmb.res and quonOptions.ini files: their
// controls, the "Αλλαγή" rules as a user types, what OK and Cancel do, and
// where they open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

#include "common/settings/password_store.h"
#include "driver/shell/frm_login.h"
#include "driver/shell/frm_security.h"
#include "support/modal_window.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;

// Deliberately low so the password hashing in these tests stays quick.
constexpr unsigned kFew = 1000;  // hashing rounds: their cost is not under test
constexpr const char* kWrong = "Λάθος Κωδικός, Παρακαλώ εισάγετε τον σωστό κωδικό ....";

// Turns the UTF-8 literals, the Greek captions among them, into QString for comparisons with the
// controls.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Typing into a box as a user does: what is there is replaced.
void type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    edit->insert(q(text));
}

// Sent synchronously, so geometry that the windows set on activation, such as their place beside
// the owner, can be read right after this call.
void activate(QWidget& window) {
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activation);
}

// qt is declared first, so the QApplication exists before owner, a QMainWindow, is constructed.
class SecurityWindows : public ::testing::Test {
protected:
    // A fixed owner geometry makes the expected placements computable from owner's frame.
    SecurityWindows() { owner.setGeometry(100, 80, 500, 300); }
    QApplication& qt = qtApp();
    TempDir app;
    ScriptedPrompter prompter;
    StartupFlags flags;
    WindowOptionsTable options{};
    QMainWindow owner;
};

// The level list starts at index 1, the operator's level, with a hidden password box.
TEST_F(SecurityWindows, TheLoginWindowAsksForALevelAndAHiddenPassword) {
    FrmLogin login(prompter, app.path());
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Login"));
    EXPECT_TRUE(login.windowFlags().testFlag(Qt::Tool)) << "not in the task bar";
    EXPECT_FALSE(login.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    ASSERT_EQ(login.cmbLevel()->count(), 2);
    EXPECT_EQ(login.cmbLevel()->itemText(0), q("Υπεύθυνος"));
    EXPECT_EQ(login.cmbLevel()->itemText(1), q("Χειριστής"));
    EXPECT_EQ(login.cmbLevel()->currentIndex(), 1);
    EXPECT_EQ(login.txtPassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login.txtPassword()->maxLength(), 100);
    EXPECT_EQ(login.cmdOK()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(login.cmdOK()->isDefault());
    EXPECT_EQ(login.cmdCancel()->text(), q("Άκυρο"));
    QStringList labels;
    for (const QLabel* label : login.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(q("Επίπεδο")) && labels.contains(q("Κωδικός"))) << labels.join(u',').toStdString();
}

// Each refusal keeps the window, selects the typed text and focuses the box, with no limit on
// attempts; four refusals give four warnings, then the right password hides the window as
// Accepted.
TEST_F(SecurityWindows, AWrongPasswordIsToldAndMayBeTypedAgainAsOftenAsNeeded) {
    ASSERT_EQ(savePassword(app.path(), kOperatorLevel, "oper", kFew), 0);
    FrmLogin login(prompter, app.path());
    login.show();
    for (int attempt = 0; attempt < 4; ++attempt) {
        type(login.txtPassword(), "wrong");
        login.cmdOK()->click();
        EXPECT_TRUE(login.isVisible());
        EXPECT_FALSE(login.LoginOK());
        EXPECT_EQ(login.txtPassword()->selectedText(), QStringLiteral("wrong")) << "selected, to be typed over";
        EXPECT_EQ(login.focusWidget(), login.txtPassword());
    }
    EXPECT_EQ(prompter.texts(), std::vector<std::string>(4, kWrong));
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Warning);

    type(login.txtPassword(), "oper");
    login.cmdOK()->click();
    EXPECT_TRUE(login.LoginOK());
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Accepted);
}

// With no cmb.res the master code is accepted at level 0; showing again and pressing Cancel then
// clears LoginOK.
TEST_F(SecurityWindows, CancelGivesUpEvenAfterASuccessfulLogin) {
    FrmLogin login(prompter, app.path());
    login.show();
    type(login.txtPassword(), "58024690");
    login.cmbLevel()->setCurrentIndex(0);
    login.cmdOK()->click();
    ASSERT_TRUE(login.LoginOK()) << "the master password, no cmb.res";
    login.show();
    login.cmdCancel()->click();
    EXPECT_FALSE(login.LoginOK());
    EXPECT_FALSE(login.isVisible());
}

// Without an owner the window is centred on the available screen area within one pixel of
// rounding; with ownerform set, activation moves it to the owner's right edge.
TEST_F(SecurityWindows, TheLoginOpensCentredOrBesideItsOwner) {
    FrmLogin centred(prompter, app.path());
    const QRect screen = centred.screen()->availableGeometry();
    EXPECT_LE(std::abs(centred.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(centred.frameGeometry().center().y() - screen.center().y()), 1);

    FrmLogin beside(prompter, app.path());
    // The top is recorded before activation to show that only the horizontal position changes.
    const int top = beside.frameGeometry().top();
    beside.ownerform = &owner;
    activate(beside);
    EXPECT_EQ(beside.frameGeometry().left(), owner.frameGeometry().left() + owner.frameGeometry().width());
    EXPECT_EQ(beside.frameGeometry().top(), top) << "the top is kept";
}

TEST_F(SecurityWindows, RunLoginLocksTheListAsAsked) {
    ASSERT_EQ(savePassword(app.path(), kAdministratorLevel, "boss", kFew), 0);
    bool locked = true;
    int index = -1;
    // Registered before runLogin because it runs the window modally; the request's lock and level
    // reach the list.
    whenModal<FrmLogin>([&](FrmLogin& login) {
        locked = !login.cmbLevel()->isEnabled();
        index = login.cmbLevel()->currentIndex();
        type(login.txtPassword(), "boss");
        login.cmdOK()->click();
    });
    EXPECT_TRUE(runLogin({true, 0, true}, prompter, app.path(), &owner));
    EXPECT_TRUE(locked);
    EXPECT_EQ(index, 0);

    whenModal<FrmLogin>([&](FrmLogin& login) {
        locked = !login.cmbLevel()->isEnabled();
        index = login.cmbLevel()->currentIndex();
        login.cmdCancel()->click();
    });
    // A null owner is accepted; Cancel makes runLogin return false.
    EXPECT_FALSE(runLogin({false, 1, false}, prompter, app.path(), nullptr));
    EXPECT_FALSE(locked);
    EXPECT_EQ(index, 1);
}

// The options are saved to the file and then the in-memory table is cleared, so what the controls
// show comes from the file. txtShowPos(0) and (1) show options[1]'s X and Y, 1200 and the unset 0.
TEST_F(SecurityWindows, TheSecurityWindowStartsWithUntypedPasswordsAndTheOptionsOfTheFile) {
    options[1].formShowOnTop = true;
    options[1].formPositionXY = true;
    options[1].formPosX = 1200;
    options[0].formMin = true;
    ASSERT_EQ(saveOptions(app.path(), options), 0);
    options = {};
    FrmSecurity w({prompter, app.path(), flags, options, kFew});
    EXPECT_EQ(w.windowTitle(), q("Ρυθμίσεις Ασφάλειας"));
    for (int i = 0; i < 2; ++i) {
        for (QLineEdit* box : {w.txtPass(i), w.txtPass1(i)}) {
            EXPECT_EQ(box->text(), QStringLiteral("[]"));
            EXPECT_EQ(box->maxLength(), 20);
            EXPECT_EQ(box->echoMode(), QLineEdit::Password) << "a new password is never shown on the screen";
        }
        EXPECT_EQ(w.cmdPassChange(i)->text(), q("Αλλαγή"));
        EXPECT_FALSE(w.cmdPassChange(i)->isEnabled());
    }
    EXPECT_TRUE(flags.OptionsLoaded);
    EXPECT_TRUE(w.chkOnTop(1)->isChecked());
    EXPECT_FALSE(w.chkOnTop(0)->isChecked());
    EXPECT_TRUE(w.chkshowPos(1)->isChecked());
    EXPECT_EQ(w.txtShowPos(0)->text(), QStringLiteral("1200"));
    EXPECT_EQ(w.txtShowPos(1)->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.chkMin(0)->isChecked());
    EXPECT_EQ(w.chkTerminate(0)->text(), q("Χωρίς Τερματισμό στό Παραθύρου Οδηγού"));
    EXPECT_EQ(w.chkUseFMP()->text(), q("Ναί "));
    EXPECT_EQ(w.saveButton()->toolTip(), q("Αποθήκευση Αλλαγών"));
    EXPECT_TRUE(w.saveButton()->isDefault());
    EXPECT_EQ(w.cmDexit()->toolTip(), q("Έξοδος "));

    // One unreadable value makes the whole file unreadable: OptionsLoaded is false and the
    // controls keep their defaults.
    app.write("quonOptions.ini", "0formCancel = abc\r\n");
    FrmSecurity unread({prompter, app.path(), flags, options, kFew});
    EXPECT_FALSE(flags.OptionsLoaded);
    EXPECT_FALSE(unread.chkOnTop(1)->isChecked()) << "nothing shown from a file that cannot be read";
    EXPECT_EQ(unread.txtShowPos(0)->text(), QStringLiteral("0"));
}

TEST_F(SecurityWindows, ChangeIsEnabledOnlyForATypedVerifiedPassword) {
    FrmSecurity w({prompter, app.path(), flags, options, kFew});
    struct Case {
        const char* password;
        const char* verification;
        bool enabled;
    } cases[] = {
        {"[]", "[]", false},  {"   ", "   ", false}, {"pw", "[]", false},
        {"pw", "pw ", false}, {"pw ", "pw ", true},  {"", "", false},
    };
    // Each row's Change follows only its own two boxes; both are reset to "[]" after a row so the
    // next row starts untyped.
    for (int row = 0; row < 2; ++row) {
        for (const Case& c : cases) {
            type(w.txtPass(row), c.password);
            type(w.txtPass1(row), c.verification);
            EXPECT_EQ(w.cmdPassChange(row)->isEnabled(), c.enabled)
                << row << " \"" << c.password << "\" / \"" << c.verification << "\"";
            EXPECT_FALSE(w.cmdPassChange(1 - row)->isEnabled()) << "the other row is its own";
        }
        type(w.txtPass(row), "[]");
        type(w.txtPass1(row), "[]");
    }
    // Twenty-six letters typed, twenty kept.
    type(w.txtPass(0), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(w.txtPass(0)->text(), QStringLiteral("abcdefghijklmnopqrst")) << "at most 20 characters";
}

// Change on row 1 stores the operator's password with its spaces and writes no options file.
TEST_F(SecurityWindows, ChangeStoresThePasswordAsTypedAndTellsIt) {
    FrmSecurity w({prompter, app.path(), flags, options, kFew});
    type(w.txtPass(1), "oper  ");
    type(w.txtPass1(1), "oper  ");
    ASSERT_TRUE(w.cmdPassChange(1)->isEnabled());
    w.cmdPassChange(1)->click();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"O Κωδικός Χρήστη αποθηκεύτηκε επιτυχώς ..."});
    EXPECT_TRUE(flags.SecurityOn);
    EXPECT_TRUE(checkPassword(app.path(), kOperatorLevel, "oper  "));
    EXPECT_FALSE(checkPassword(app.path(), kOperatorLevel, "oper"));
    EXPECT_TRUE(readPassword(app.path(), kAdministratorLevel) == std::string(255, '\0'));
    EXPECT_FALSE(fs::exists(app / "quonOptions.ini")) << "Αλλαγή stores no options";
}

// Save writes only the options: the typed password stays unstored. chkTerminate(1) becomes
// options[1].formCancel, chkshowPos(0) becomes options[1].formPositionLast and txtShowPos(1)
// becomes options[1].formPosY.
TEST_F(SecurityWindows, SaveStoresOnlyTheOptions) {
    FrmSecurity w({prompter, app.path(), flags, options, kFew});
    type(w.txtPass(0), "boss");
    type(w.txtPass1(0), "boss");
    w.chkTerminate(1)->setChecked(true);
    w.chkshowPos(0)->setChecked(true);
    type(w.txtShowPos(1), "-300");
    w.saveButton()->click();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Oι ρυθμίσεις αποθηκεύτηκαν επιτυχώς "});
    EXPECT_TRUE(passwordsEmpty(app.path())) << "passwords only by their Αλλαγή";
    WindowOptionsTable read{};
    ASSERT_EQ(loadOptions(app.path(), read), 0);
    EXPECT_TRUE(read[1].formCancel);
    EXPECT_TRUE(read[1].formPositionLast);
    EXPECT_EQ(read[1].formPosY, -300);
    // The table given to the window is updated to match what was written.
    EXPECT_EQ(read, options) << "the program's table follows the save";

    // A non-numeric position makes the save fail with a warning.
    type(w.txtShowPos(0), "x");
    w.saveButton()->click();
    EXPECT_EQ(prompter.texts().back(), "Λάθος κατά την αποθήκευση τών ρυθμίσεων ");
}

// Activation puts the window's top-left at the owner's top-right corner.
TEST_F(SecurityWindows, TheSecurityWindowOpensAtItsOwnersTopRightCornerAndSelectsABoxOnEntry) {
    FrmSecurity w({prompter, app.path(), flags, options, kFew});
    w.ownerform = &owner;
    w.show();
    activate(w);
    EXPECT_EQ(w.frameGeometry().topLeft(),
              QPoint(owner.frameGeometry().left() + owner.frameGeometry().width(), owner.frameGeometry().top()));

    QFocusEvent entered(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w.txtPass1(0), &entered);
    // processEvents lets any selection the focus handler defers run before the check.
    QApplication::processEvents();
    EXPECT_EQ(w.txtPass1(0)->selectedText(), QStringLiteral("[]"));
}

}  // namespace
}  // namespace quon::testing
