// Access control in QuonDriver put together: whether start-up finds
// passwords in cmb.res, the login before "Παράμετροι Ειδικές" and before the
// status window stops, a password stored during the run, and the service-code
// prompt on the status window — with the real windows on the offscreen
// platform, the real device component and its device.

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QToolButton>

#include "common/settings/password_store.h"
#include "driver/engine/window/frm_print.h"
#include "driver/operations/signing_control.h"
#include "driver/shell/frm_login.h"
#include "driver/shell/frm_security.h"
#include "support/driver_app.h"
#include "support/modal_window.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::whenModal;

constexpr unsigned kFew = 1000;  // hashing rounds: their cost is not under test
// The warning the login shows for a refused password; the tests compare the prompter's recorded
// texts against it, so it must match the application's message exactly.
constexpr const char* kWrong = "Λάθος Κωδικός, Παρακαλώ εισάγετε τον σωστό κωδικό ....";

// Selecting everything first makes insert replace the box's whole content, so each call leaves
// only the given text, as a user typing over a selection would.
void type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    edit->insert(QString::fromUtf8(text));
}

// The members used below without a declaration here (app_, start, param, prompter_, window,
// enabled and the directories) come from DriverAppTest.
class AccessInTheDriver : public quon::testing::DriverAppTest {
protected:
    // The parameters are written before any test calls start, so the driver reads them at
    // start-up: an input pattern under driveDir_ and an output file out.prn in currentDir_, each
    // entry ending in CRLF.
    AccessInTheDriver() {
        param("com1\r\nfin" + (driveDir_ / "in/*.txt").string() + "\r\nPrN" + (currentDir_ / "out.prn").string() +
              "\r\n");
    }
    // Watchers that never fired are deleted so none acts on a later test's windows; a watcher
    // already destroyed leaves a null QPointer, and deleting null does nothing. A status window a
    // test left loaded is unloaded last.
    ~AccessInTheDriver() override {
        for (auto& watch : watches_) delete watch.data();
        if (app_ && app_->statusWindow()) app_->statusWindow()->unload();
    }
    // No check: callable only after start, once the status window exists.
    FrmPrint& status() { return *app_->statusWindow(); }
    // The ASSERT inside this void helper ends only the helper, not the calling test, so a failure
    // here is followed by the caller's own checks.
    void startSigning() {
        app_->signing()->StartSign_Click();
        ASSERT_TRUE(status().loaded());
    }
    // Goes through the button's click, so the same handler a user triggers runs, including any
    // login it asks for.
    void clickExit() { status().findChild<QToolButton*>(QStringLiteral("cmDexit"))->click(); }
    // trigger runs the menu handler synchronously, so any login or security window it opens blocks
    // inside this call and must be answered by a watcher registered beforehand.
    void chooseSpecialParameters() {
        ASSERT_TRUE(enabled(MenuItem::ParametersSpecial));
        window().action(MenuItem::ParametersSpecial)->trigger();
    }
    // Counts the login windows that show, and cancels them.
    void countLogins() {
        // Registered before the action that opens the login, because the modal window runs inside
        // that action and only a pending watcher can act on it.
        watches_.push_back(whenModal<FrmLogin>(
            [this](FrmLogin& login) {
                ++logins_;
                login.cmdCancel()->click();
            },
            2000, false));
    }
    // What a login asked for, answered with the given passwords in turn; a
    // login that none of them opens (or none given) is cancelled.
    struct Asked {
        bool shown = false;
        bool locked = false;
        int index = -1;
        int left = 0;
        int wrongTries = 0;  // OKs that kept the window open
    };
    // asked is captured by reference and must outlive the window; passwords are copied. Example:
    // with {"oper", "<master code>"} on a login that only the master code opens, the first OK
    // keeps the window (wrongTries 1), the second hides it and the lambda returns without
    // cancelling. With {} the loop is skipped and Cancel is pressed at once.
    void loginWith(Asked& asked, std::vector<const char*> passwords, int listIndex = -1) {
        watches_.push_back(whenModal<FrmLogin>([&asked, passwords, listIndex](FrmLogin& login) {
            asked.shown = true;
            asked.locked = !login.cmbLevel()->isEnabled();
            asked.index = login.cmbLevel()->currentIndex();
            asked.left = login.frameGeometry().left();
            // The level is changed only after recording it, so index reports what the window chose
            // by itself.
            if (listIndex >= 0) login.cmbLevel()->setCurrentIndex(listIndex);
            for (const char* password : passwords) {
                type(login.txtPassword(), password);
                login.cmdOK()->click();
                // A window still visible after OK means the password was refused; a hidden one
                // means it was accepted.
                if (!login.isVisible()) return;
                ++asked.wrongTries;
            }
            login.cmdCancel()->click();
        }));
    }

    // Timers returned by whenModal, kept so the destructor can remove the ones that never fired.
    std::vector<QPointer<QTimer>> watches_;
    int logins_ = 0;
};

// Without cmb.res, start-up leaves an empty file and security off, so the special parameters open
// the security window directly and Exit closes the status window with no login.
TEST_F(AccessInTheDriver, WithoutCmbResNothingAsksForAPasswordAndTheFileIsMadeEmpty) {
    start("-c");
    EXPECT_FALSE(app_->flags().SecurityOn);
    ASSERT_TRUE(fs::exists(appDir_ / "cmb.res"));
    EXPECT_EQ(fs::file_size(appDir_ / "cmb.res"), 0u);

    countLogins();
    bool securityShown = false;
    watches_.push_back(whenModal<FrmSecurity>([&](FrmSecurity& w) {
        securityShown = true;
        w.cmDexit()->click();
    }));
    chooseSpecialParameters();
    EXPECT_TRUE(securityShown);

    startSigning();
    clickExit();
    EXPECT_FALSE(status().loaded());
    EXPECT_EQ(logins_, 0);
    // The streamed text is evaluated only on failure, when the list is not empty, so front() is
    // valid there.
    EXPECT_TRUE(prompter_.shown().empty()) << prompter_.texts().front();
}

TEST_F(AccessInTheDriver, WithOnlyTheOperatorsPasswordOnlyTheMasterPasswordOpensTheSpecialSettings) {
    ASSERT_EQ(savePassword(appDir_.path(), kOperatorLevel, "oper", kFew), 0);
    start("-c");
    ASSERT_TRUE(app_->flags().SecurityOn);

    Asked asked;
    loginWith(asked, {"oper"});
    bool securityShown = false;
    // This watcher is deleted right after the first attempt so it cannot catch the security window
    // of the second attempt, which has its own watcher checking the owner.
    QPointer<QTimer> noSecurity = whenModal<FrmSecurity>([&](FrmSecurity& w) {
        securityShown = true;
        w.cmDexit()->click();
    });
    chooseSpecialParameters();
    delete noSecurity.data();
    EXPECT_TRUE(asked.shown);
    EXPECT_TRUE(asked.locked);
    EXPECT_EQ(asked.index, 0) << "Υπεύθυνος";
    // The login's left edge equals the main window's right edge, for example 600 for a main window
    // at left 100 with width 500.
    EXPECT_EQ(asked.left, window().frameGeometry().left() + window().frameGeometry().width())
        << "beside the main window";
    EXPECT_EQ(asked.wrongTries, 1);
    EXPECT_FALSE(securityShown) << "the person in charge has no password: the operator's is refused";
    EXPECT_EQ(prompter_.texts(), std::vector<std::string>{kWrong});

    Asked master;
    // The operator's password is refused once more, then the delivered master code opens the
    // security window.
    loginWith(master, {"oper", "58024690"});
    watches_.push_back(whenModal<FrmSecurity>([&](FrmSecurity& w) {
        securityShown = true;
        EXPECT_EQ(w.ownerform.data(), static_cast<QWidget*>(&window()));
        w.cmDexit()->click();
    }));
    chooseSpecialParameters();
    EXPECT_EQ(master.wrongTries, 1) << "the window stayed for another try";
    EXPECT_TRUE(securityShown);
}

// With both levels stored, every way of stopping the status window asks for a login at the
// operator's level with the list unlocked; only an accepted login unloads it.
TEST_F(AccessInTheDriver, TheStatusWindowStopsOnlyAfterALoginAtEitherLevel) {
    ASSERT_EQ(savePassword(appDir_.path(), kAdministratorLevel, "boss", kFew), 0);
    ASSERT_EQ(savePassword(appDir_.path(), kOperatorLevel, "oper", kFew), 0);
    start("-c");
    startSigning();

    Asked cancelled;
    loginWith(cancelled, {});
    clickExit();
    EXPECT_TRUE(cancelled.shown);
    EXPECT_FALSE(cancelled.locked) << "either level may be chosen";
    EXPECT_EQ(cancelled.index, 1) << "Χειριστής";
    EXPECT_TRUE(status().loaded()) << "Cancel keeps the window";

    Asked wrong;
    loginWith(wrong, {"boss"});  // the person in charge's password at the operator's level
    clickExit();
    EXPECT_EQ(wrong.wrongTries, 1);
    EXPECT_TRUE(status().loaded());
    EXPECT_EQ(prompter_.texts(), std::vector<std::string>{kWrong});

    // The tray's stop item and the close box ask the same.
    Asked fromTray;
    loginWith(fromTray, {});
    // The tray's stop action is found by its Greek text and triggered.
    for (QAction* item : status().findChildren<QAction*>())
        if (item->text() == QString::fromUtf8("Διακοπή Quondriver")) item->trigger();
    EXPECT_TRUE(fromTray.shown);
    EXPECT_TRUE(status().loaded());
    Asked fromClose;
    loginWith(fromClose, {});
    // close() sends a close event whose handler asks for the login; the cancelled login keeps the
    // window loaded.
    status().close();
    EXPECT_TRUE(fromClose.shown);
    EXPECT_TRUE(status().loaded());

    Asked right;
    // listIndex 0 switches to the administrator's level before typing: "wrong" is refused, then
    // "boss" is accepted, so wrongTries is 1 and the window unloads.
    loginWith(right, {"wrong", "boss"}, 0);
    clickExit();
    EXPECT_EQ(right.wrongTries, 1);
    EXPECT_FALSE(status().loaded());
}

// Row 1 of the security window is the operator's level; storing there turns security on at once,
// without a restart.
TEST_F(AccessInTheDriver, APasswordStoredDuringTheRunIsAskedForAtOnce) {
    start("-c");
    ASSERT_FALSE(app_->flags().SecurityOn);
    watches_.push_back(whenModal<FrmSecurity>([](FrmSecurity& w) {
        type(w.txtPass(1), "oper");
        type(w.txtPass1(1), "oper");
        w.cmdPassChange(1)->click();
        w.cmDexit()->click();
    }));
    chooseSpecialParameters();
    EXPECT_EQ(prompter_.texts(), std::vector<std::string>{"O Κωδικός Χρήστη αποθηκεύτηκε επιτυχώς ..."});
    EXPECT_TRUE(app_->flags().SecurityOn);
    // rfind with position 0 tests for a prefix: the stored value begins with the pbkdf2-sha256
    // tag, not the typed text.
    EXPECT_EQ(readPassword(appDir_.path(), kOperatorLevel).rfind("pbkdf2-sha256$", 0), 0u);

    startSigning();
    Asked asked;
    loginWith(asked, {"oper"});
    clickExit();
    EXPECT_TRUE(asked.shown);
    EXPECT_FALSE(status().loaded());
}

TEST_F(AccessInTheDriver, ARightClickOnTheStatusWindowAsksForAServiceCodeUnseen) {
    start("-c");
    startSigning();
    // Sends a synchronous right-button press at the widget's centre, with the matching global
    // position.
    auto press = [](QWidget* on) {
        const QPointF at = QPointF(on->rect().center());
        QMouseEvent e(QEvent::MouseButtonPress, at, on->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
        QApplication::sendEvent(on, &e);
    };
    // Two scripted answers: the service code for the first prompt and a Cancel for the second; the
    // exit button's press must ask nothing, which the count of two checks.
    prompter_.type("84052760").type(std::nullopt);
    press(&status());
    press(status().LBLStat());
    press(status().findChild<QToolButton*>(QStringLiteral("cmDexit")));
    ASSERT_EQ(prompter_.shown().size(), 2u) << "the window and its label, not the exit button";
    for (const auto& box : prompter_.shown()) {
        EXPECT_EQ(box.kind, quon::testing::ShownBox::Kind::Input);
        EXPECT_EQ(box.text, "Εισαγωγή Service Code");
        EXPECT_TRUE(box.hidden);
    }
    // Neither answer stops the status window.
    EXPECT_TRUE(status().loaded());
}

}  // namespace
}  // namespace quon
