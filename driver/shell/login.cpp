#include "driver/shell/login.h"

#include "common/settings/password_store.h"
#include "common/settings/service_codes.h"
#include "driver/config/startup_texts.h"
#include "driver/shell/security_texts.h"

namespace quon {

bool Login::ok(int listIndex, std::string_view typed) {
    LoginOK = codeMatches(typed, loadServiceCodes(appFolder_).master) ||
              checkPassword(appFolder_, listIndex + 1, typed);
    if (LoginOK) return true;
    // A password that cannot be checked is not a wrong one: the user is told why.
    if (const auto problem = passwordFileProblem(appFolder_))
        prompter_.message({security_text::kPasswordsUnreadable + *problem, MsgIcon::Warning, texts::kDriverTitle});
    else
        prompter_.message({security_text::kWrongPassword, MsgIcon::Warning, texts::kDriverTitle});
    return LoginOK;
}

}  // namespace quon
