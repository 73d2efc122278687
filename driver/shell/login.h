#pragma once
// The work of the login window (frmLogin) without its controls: which level
// it asks for, and what its OK and Cancel decide. The window (frm_login.h)
// holds the controls and asks this.

#include <filesystem>
#include <string_view>

#include "common/prompter.h"

namespace quon {

// What a protected operation asks of the login window.
struct LoginRequest {
    bool levelLocked = false;  // the level cannot be changed
    int listIndex = 1;         // 0 "Υπεύθυνος", 1 "Χειριστής" (the level is the index + 1)
    bool besideOwner = false;  // opens beside the main window, else centred
};

class Login {
public:
    // Passwords and codes are read from `appFolder` at every OK, so that a
    // password stored meanwhile counts.
    Login(IPrompter& prompter, std::filesystem::path appFolder)
        : prompter_(prompter), appFolder_(std::move(appFolder)) {}

    // OK with the level at `listIndex` and the typed text: true when the
    // login succeeded and the window closes. The master password is taken at
    // either level; a wrong password is told, and the window stays for
    // another try (there is no limit).
    bool ok(int listIndex, std::string_view typed);
    // Cancel: no login.
    void cancel() { LoginOK = false; }

    // The result of the last OK or Cancel.
    bool LoginOK = false;

private:
    IPrompter& prompter_;
    std::filesystem::path appFolder_;
};

}  // namespace quon
