#pragma once
// The work of the security window (frmSecurity) without its controls: when a
// row's "Αλλαγή" may be pressed, storing a row's password, and loading and
// saving the window options its other controls show. The window
// (frm_security.h) holds the controls and asks this.

#include <filesystem>
#include <string>

#include "common/prompter.h"
#include "common/settings/password_store.h"
#include "common/settings/window_options.h"
#include "driver/config/startup_flags.h"

namespace quon {

struct SecuritySettingsDeps {
    IPrompter& prompter;
    std::filesystem::path appFolder;  // cmb.res, quonOptions.ini, quonCodes.ini
    StartupFlags& flags;              // OptionsLoaded and SecurityOn of the run
    WindowOptionsTable& options;      // the program's WindowOptions()
    unsigned passwordIterations = kPasswordIterations;
};

class SecuritySettings {
public:
    explicit SecuritySettings(SecuritySettingsDeps deps) : d_(std::move(deps)) {}

    // A row's "Αλλαγή" is enabled only for a password that is not the untyped
    // "[]", not blank, and typed the same in its verification.
    static bool mayChange(const std::string& password, const std::string& verification);

    // "Αλλαγή" of row 0 (the person in charge, level 1) or 1 (the operator,
    // level 2): the text as typed, spaces and all. Success or failure is told;
    // once stored, passwords are asked for the rest of the run.
    bool changePassword(int row, const std::string& password);

    // Fills the option controls from quonOptions.ini; false (the controls as
    // they were, and no options in force) when the file cannot be read.
    bool loadOptions(SecurityOptionControls& controls);
    // The save button: the options from the controls into quonOptions.ini,
    // told either way. Passwords are stored only by their own buttons.
    bool saveOptions(const SecurityOptionControls& controls);

private:
    SecuritySettingsDeps d_;
};

}  // namespace quon
