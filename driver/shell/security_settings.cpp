/*
 * Decides whether a typed password may be stored, stores it for one of the two security rows, and
 * moves the window options between the controls and the application folder, telling the user each
 * outcome through the prompter. A stored password turns the run's SecurityOn flag on.
 */
#include "driver/shell/security_settings.h"

#include "common/number_text.h"
#include "driver/config/startup_texts.h"
#include "driver/shell/security_texts.h"

namespace quon {

bool SecuritySettings::mayChange(const std::string& password, const std::string& verification) {
    return password != security_text::kUntyped && !trim(password).empty() && verification == password;
}

bool SecuritySettings::changePassword(int row, const std::string& password) {
    // Only rows 0 and 1 exist; any other row returns false with nothing saved or told. The level
    // stored is the row plus one, so row 0 saves level 1.
    if (row < 0 || row > 1) return false;
    const std::string label = security_text::kPasswordLabels[row];
    if (savePassword(d_.appFolder, row + 1, password, d_.passwordIterations) != 0) {
        d_.prompter.message({std::string(security_text::kNotSaved1) + label + security_text::kNotSaved2,
                             MsgIcon::Warning, texts::kDriverTitle});
        return false;
    }
    d_.prompter.message({std::string(security_text::kSaved1) + label + security_text::kSaved2, MsgIcon::Information,
                         texts::kDriverTitle});
    // Only a successful save turns security on; a failed one leaves the flag as it was.
    d_.flags.SecurityOn = true;
    return true;
}

bool SecuritySettings::loadOptions(SecurityOptionControls& controls) {
    return optionsToWindow(d_.appFolder, d_.options, d_.flags.OptionsLoaded, controls) == 0;
}

bool SecuritySettings::saveOptions(const SecurityOptionControls& controls) {
    const bool saved = optionsFromWindow(d_.appFolder, d_.options, controls) == 0;
    if (saved) d_.prompter.message({security_text::kOptionsSaved, MsgIcon::Information, texts::kDriverTitle});
    else
        d_.prompter.message({security_text::kOptionsNotSaved, MsgIcon::Warning, texts::kDriverTitle});
    return saved;
}

}  // namespace quon
