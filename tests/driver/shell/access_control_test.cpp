// Access control without windows: the login's decisions, when the protected
// operations ask and at which level, the security window's rules and
// messages, and the status window's service codes — against real cmb.res,
// quonCodes.ini and quonOptions.ini files.

#include "driver/shell/access_control.h"

#include <gtest/gtest.h>

#include "common/settings/password_store.h"
#include "driver/shell/login.h"
#include "driver/shell/security_settings.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;

// Deliberately low so the password hashing in these tests stays quick.
constexpr unsigned kFew = 1000;  // hashing rounds: their cost is not under test
// The login's refusal text; every wrong or uncheckable password case compares the prompter against
// it.
constexpr const char* kWrong = "Λάθος Κωδικός, Παρακαλώ εισάγετε τον σωστό κωδικό ....";

// app is the application directory holding cmb.res and the ini files; prompter records every
// message and input box; requests records each login the operations asked for.
class AccessControl : public ::testing::Test {
protected:
    // The login window as the operations see it: the request is kept, and OK
    // is pressed with `typed` at the requested level.
    LoginWindow loginTyping(std::string typed) {
        // Each call builds a fresh Login over the fixture's prompter and directory, so its refusal
        // messages land in prompter; the callable captures this and must not outlive the fixture.
        return [this, typed](const LoginRequest& request) {
            requests.push_back(request);
            Login login(prompter, app.path());
            return login.ok(request.listIndex, typed);
        };
    }
    // Mirrors start-up: security is on exactly when passwordsEmpty says cmb.res holds a password,
    // and an unreadable cmb.res counts as not empty.
    StartupFlags startedFlags() {
        StartupFlags flags;
        flags.SecurityOn = !passwordsEmpty(app.path());
        return flags;
    }

    TempDir app;
    ScriptedPrompter prompter;
    std::vector<LoginRequest> requests;
};

// With security off both operations permit without calling the login window, and the checks leave
// an empty cmb.res behind.
TEST_F(AccessControl, WithoutCmbResNothingAsksAndTheFileIsLeftEmpty) {
    const StartupFlags flags = startedFlags();
    EXPECT_FALSE(flags.SecurityOn);
    EXPECT_TRUE(mayOpenSpecialParameters(flags, loginTyping("")));
    EXPECT_TRUE(mayStopSigning(flags, loginTyping("")));
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(prompter.shown().empty());
    ASSERT_TRUE(fs::exists(app / "cmb.res"));
    EXPECT_EQ(fs::file_size(app / "cmb.res"), 0u);
}

// The special parameters ask at the locked administrator level beside the owner, so the operator's
// password and an empty one are refused; stopping asks centred at the operator's level, where
// "oper" opens and "oper " with a trailing space does not.
TEST_F(AccessControl, WithOnlyTheOperatorsPasswordTheSpecialSettingsOpenOnlyWithTheMasterPassword) {
    ASSERT_EQ(savePassword(app.path(), kOperatorLevel, "oper", kFew), 0);
    const StartupFlags flags = startedFlags();
    ASSERT_TRUE(flags.SecurityOn);

    EXPECT_FALSE(mayOpenSpecialParameters(flags, loginTyping("oper")));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].levelLocked);
    EXPECT_EQ(requests[0].listIndex, 0) << "Υπεύθυνος";
    EXPECT_TRUE(requests[0].besideOwner);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{kWrong});
    EXPECT_FALSE(mayOpenSpecialParameters(flags, loginTyping("")));
    EXPECT_TRUE(mayOpenSpecialParameters(flags, loginTyping("58024690")));

    EXPECT_TRUE(mayStopSigning(flags, loginTyping("oper")));
    EXPECT_FALSE(requests.back().levelLocked);
    EXPECT_EQ(requests.back().listIndex, 1) << "Χειριστής";
    EXPECT_FALSE(requests.back().besideOwner) << "centred";
    EXPECT_FALSE(mayStopSigning(flags, loginTyping("oper ")));
}

// A level's password opens only that level, the master code opens either, and nothing is trimmed:
// "op  " keeps its two spaces, so "op" and a master code with a trailing space are refused.
TEST_F(AccessControl, TheLoginTakesTheLevelsPasswordOrTheMasterPasswordAtEitherLevel) {
    ASSERT_EQ(savePassword(app.path(), kAdministratorLevel, "boss", kFew), 0);
    ASSERT_EQ(savePassword(app.path(), kOperatorLevel, "op  ", kFew), 0);
    struct Case {
        int listIndex;
        std::string typed;
        bool ok;
    } cases[] = {
        {0, "boss", true},     {1, "boss", false},
        {1, "op  ", true},     {1, "op", false},
        {0, "op  ", false},    {0, "58024690", true},
        {1, "58024690", true}, {0, "58024690 ", false},
        {1, "", false},        {0, std::string(21, 'b'), false},
    };
    for (const Case& c : cases) {
        // A fresh prompter per case, so shown() holds only this case's message.
        ScriptedPrompter told;
        Login login(told, app.path());
        EXPECT_EQ(login.ok(c.listIndex, c.typed), c.ok) << c.listIndex << " \"" << c.typed << "\"";
        EXPECT_EQ(login.LoginOK, c.ok);
        if (c.ok) {
            EXPECT_TRUE(told.shown().empty());
        } else {
            ASSERT_EQ(told.shown().size(), 1u);
            EXPECT_EQ(told.shown()[0].text, kWrong);
            EXPECT_EQ(told.shown()[0].icon, MsgIcon::Warning);
        }
        // Cancel clears LoginOK even after an accepted password.
        login.cancel();
        EXPECT_FALSE(login.LoginOK);
    }
}

// A master entry in quonCodes.ini replaces the delivered code: the delivered one is then refused
// and "7777" opens at either level.
TEST_F(AccessControl, TheMasterPasswordIsASetting) {
    app.write("quonCodes.ini", "master = 7777\r\n");
    Login login(prompter, app.path());
    EXPECT_FALSE(login.ok(0, "58024690"));
    EXPECT_TRUE(login.ok(1, "7777"));
}

// A password that cannot be checked is never taken for a wrong one: the
// login says that the file cannot be read, which file and why.
TEST_F(AccessControl, AnUnreadableCmbResOpensOnlyWithTheMasterPasswordAndSaysWhy) {
    // A directory at the cmb.res path cannot be read as a file; start-up still turns security on.
    fs::create_directory(app / "cmb.res");
    const StartupFlags flags = startedFlags();
    EXPECT_TRUE(flags.SecurityOn);
    EXPECT_FALSE(mayStopSigning(flags, loginTyping("")));
    ASSERT_EQ(prompter.texts().size(), 1u);
    const std::string told = prompter.texts().back();
    EXPECT_TRUE(told.starts_with("Οι κωδικοί πρόσβασης δεν διαβάζονται")) << told;
    // The message names the file's full path followed by ": not a file".
    EXPECT_NE(told.find((app / "cmb.res").string() + ": not a file"), std::string::npos) << told;
    EXPECT_TRUE(mayStopSigning(flags, loginTyping("58024690")));

    // Once cmb.res is a readable file again, a wrong password gets the plain refusal.
    fs::remove(app / "cmb.res");
    ASSERT_EQ(savePassword(app.path(), kOperatorLevel, "oper", kFew), 0);
    EXPECT_FALSE(mayStopSigning(startedFlags(), loginTyping("wrong")));
    EXPECT_EQ(prompter.texts().back(), kWrong) << "a readable file: a wrong password is a wrong password";
}

// Without quonCodes.ini the delivered master code saves and the service code deletes; anything
// else, an empty answer, Cancel or a trailing space does neither. A codes file replaces both
// codes, so the delivered master code then does nothing.
TEST_F(AccessControl, TheServiceCodesSaveOrDeleteTheSpecialDrawing) {
    struct Case {
        const char* codesFile;  // nullptr: the delivered codes
        std::optional<std::string> typed;
        int saves, deletes;
    } cases[] = {
        {nullptr, "58024690", 1, 0},
        {nullptr, "84052760", 0, 1},
        {nullptr, "krw", 0, 0},
        {nullptr, "", 0, 0},
        {nullptr, std::nullopt, 0, 0},
        {nullptr, "58024690 ", 0, 0},
        {"master = 1\r\nservice = 2\r\n", "1", 1, 0},
        {"master = 1\r\nservice = 2\r\n", "2", 0, 1},
        {"master = 1\r\nservice = 2\r\n", "58024690", 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh directory per case, so one case's quonCodes.ini does not reach the next.
        TempDir folder;
        if (c.codesFile) folder.write("quonCodes.ini", c.codesFile);
        ScriptedPrompter asked;
        asked.type(c.typed);
        int saves = 0, deletes = 0;
        // The first callback is the save, the second the delete.
        serviceCodePrompt(asked, folder.path(), {[&] { ++saves; }, [&] { ++deletes; }});
        EXPECT_EQ(saves, c.saves) << c.typed.value_or("(Cancel)");
        EXPECT_EQ(deletes, c.deletes) << c.typed.value_or("(Cancel)");
        ASSERT_EQ(asked.shown().size(), 1u);
        EXPECT_EQ(asked.shown()[0].kind, ShownBox::Kind::Input);
        EXPECT_EQ(asked.shown()[0].text, "Εισαγωγή Service Code");
        EXPECT_TRUE(asked.shown()[0].hidden) << "the code is not shown as it is typed";
    }
}

// settings() builds a new SecuritySettings on every call over the fixture's flags and options, so
// a change made through one call, such as SecurityOn, is seen by the test and by the next call.
class SecurityWindowWork : public AccessControl {
protected:
    SecuritySettings settings() { return SecuritySettings({prompter, app.path(), flags, options, kFew}); }
    StartupFlags flags;
    WindowOptionsTable options{};
};

// "[]" is the untyped placeholder and blank passwords are refused; the two boxes must match
// exactly, case and spaces included, but "[] " differs from the placeholder and so is allowed.
TEST_F(SecurityWindowWork, ChangeIsAllowedOnlyForATypedNonBlankVerifiedPassword) {
    struct Case {
        const char* password;
        const char* verification;
        bool allowed;
    } cases[] = {
        {"[]", "[]", false}, {"", "", false},      {"   ", "   ", false},  {"pw", "pw", true}, {"pw ", "pw", false},
        {"pw", "Pw", false}, {"[] ", "[] ", true}, {" pw ", " pw ", true}, {"[]", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecuritySettings::mayChange(c.password, c.verification), c.allowed)
            << "\"" << c.password << "\" / \"" << c.verification << "\"";
}

// Row 1 stores the operator's password, row 0 the administrator's; trailing spaces are stored, so
// "pw" is refused afterwards and the other level is untouched.
TEST_F(SecurityWindowWork, AStoredPasswordKeepsItsSpacesIsToldAndTurnsSecurityOn) {
    EXPECT_TRUE(settings().changePassword(1, "pw  "));
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"O Κωδικός Χρήστη αποθηκεύτηκε επιτυχώς ..."});
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(flags.SecurityOn);
    EXPECT_TRUE(checkPassword(app.path(), kOperatorLevel, "pw  "));
    EXPECT_FALSE(checkPassword(app.path(), kOperatorLevel, "pw"));
    EXPECT_FALSE(checkPassword(app.path(), kAdministratorLevel, "pw  "));

    EXPECT_TRUE(settings().changePassword(0, "boss"));
    EXPECT_EQ(prompter.texts().back(), "O Κωδικός Διαχειριστή αποθηκεύτηκε επιτυχώς ...");
    EXPECT_TRUE(checkPassword(app.path(), kAdministratorLevel, "boss"));
}

// A directory in place of cmb.res makes the store fail: a warning is shown and SecurityOn stays
// false.
TEST_F(SecurityWindowWork, AFailedStoreIsToldAndLeavesSecurityAsItWas) {
    fs::create_directory(app / "cmb.res");
    EXPECT_FALSE(settings().changePassword(0, "boss"));
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Λάθος κατά την αποθήκευση του Κωδικός Διαχειριστή..."});
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(flags.SecurityOn);
}

// Loading without quonOptions.ini fails and leaves OptionsLoaded false; a save writes the
// checkboxes and positions and reads back the same, while a non-numeric position makes the save
// fail with a warning.
TEST_F(SecurityWindowWork, TheOptionsAreLoadedAndSavedWithTheirMessages) {
    SecurityOptionControls controls;
    EXPECT_FALSE(settings().loadOptions(controls)) << "no quonOptions.ini yet";
    EXPECT_FALSE(flags.OptionsLoaded);

    controls.chkOnTop[1] = true;
    controls.txtShowPos[0] = "1500";
    EXPECT_TRUE(settings().saveOptions(controls));
    EXPECT_EQ(prompter.texts().back(), "Oι ρυθμίσεις αποθηκεύτηκαν επιτυχώς ");
    EXPECT_EQ(prompter.shown().back().icon, MsgIcon::Information);
    EXPECT_FALSE(fs::exists(app / "cmb.res")) << "the save stores no password";

    SecurityOptionControls read;
    EXPECT_TRUE(settings().loadOptions(read));
    EXPECT_TRUE(flags.OptionsLoaded);
    EXPECT_TRUE(read.chkOnTop[1]);
    EXPECT_EQ(read.txtShowPos[0], "1500");

    controls.txtShowPos[1] = "abc";
    EXPECT_FALSE(settings().saveOptions(controls));
    EXPECT_EQ(prompter.texts().back(), "Λάθος κατά την αποθήκευση τών ρυθμίσεων ");
    EXPECT_EQ(prompter.shown().back().icon, MsgIcon::Warning);
}

}  // namespace
}  // namespace quon::testing
