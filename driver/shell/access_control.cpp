/*
 * Applies the password rules. With SecurityOn false every check passes without asking; otherwise
 * the answer is the login window's for a fixed request. The service-code prompt compares the typed
 * code with the stored master and service codes and then runs the matching drawing action.
 */
#include "driver/shell/access_control.h"

#include "common/settings/service_codes.h"
#include "common/wipe.h"
#include "driver/config/startup_texts.h"
#include "driver/shell/security_texts.h"

namespace quon {

bool mayOpenSpecialParameters(const StartupFlags& flags, const LoginWindow& login) {
    if (!flags.SecurityOn) return true;
    return login(LoginRequest{true, 0, true});
}

bool mayStopSigning(const StartupFlags& flags, const LoginWindow& login) {
    if (!flags.SecurityOn) return true;
    return login(LoginRequest{false, 1, false});
}

void serviceCodePrompt(IPrompter& prompter, const std::filesystem::path& appFolder, const SpecialDrawing& drawing) {
    InputRequest request;
    request.prompt = security_text::kServiceCodePrompt;
    request.title = texts::kDriverTitle;
    request.hidden = true;
    std::optional<std::string> typed = prompter.input(request);
    if (!typed) return;
    const ServiceCodes codes = loadServiceCodes(appFolder);
    const bool save = codeMatches(*typed, codes.master);
    // The master code is tested first, so a code that matches both only saves and never removes.
    const bool remove = !save && codeMatches(*typed, codes.service);
    // The typed code is wiped once both comparisons are done, before either action runs.
    wipe(*typed);
    // Each action runs only when it is set, so a SpecialDrawing with an empty function ignores
    // that code.
    if (save && drawing.save) drawing.save();
    if (remove && drawing.remove) drawing.remove();
}

}  // namespace quon
