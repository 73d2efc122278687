#pragma once
// The operations that passwords protect, and the status window's
// service-code prompt. While no password is stored (SecurityOn false) nothing
// asks; the login window itself is reached through `LoginWindow`, so that
// these rules are the same for the program and its tests.

#include <filesystem>
#include <functional>

#include "common/prompter.h"
#include "driver/config/startup_flags.h"
#include "driver/shell/login.h"

namespace quon {

// Shows the login window modally for `request`; whether the login succeeded.
using LoginWindow = std::function<bool(const LoginRequest&)>;

// "Παράμετροι Ειδικές": the person in charge's password (or the master
// password), the level locked, the window beside the main window.
bool mayOpenSpecialParameters(const StartupFlags& flags, const LoginWindow& login);

// Stopping the signing status window: either level's password (or the master
// password), starting at the operator, the window centred.
bool mayStopSigning(const StartupFlags& flags, const LoginWindow& login);

// What the service codes do to the status window's special drawing.
struct SpecialDrawing {
    std::function<void()> save;
    std::function<void()> remove;
};

// The right mouse button on the status window: a code asked without showing
// it; the master password saves the special drawing, the second service code
// deletes it, anything else (or Cancel) does nothing.
void serviceCodePrompt(IPrompter& prompter, const std::filesystem::path& appFolder, const SpecialDrawing& drawing);

}  // namespace quon
