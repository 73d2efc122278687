#pragma once
// The protected operations put together with their windows: the menu
// "Παράμετροι Ειδικές" and the stopping of the signing status window, each
// behind the login while passwords are set, and the status window's
// service-code prompt.

#include <QWidget>
#include <filesystem>

#include "common/prompter.h"
#include "common/settings/password_store.h"
#include "driver/config/startup_flags.h"

namespace quon {

class FrmPrint;

struct AccessDeps {
    IPrompter& prompter;
    std::filesystem::path appFolder;
    StartupFlags& flags;  // the run's SecurityOn and OptionsLoaded
    unsigned passwordIterations = kPasswordIterations;
};

// "Παράμετροι Ειδικές": the login at the person in charge's level beside the
// main window, then the security window, both modal.
void openSpecialParameters(const AccessDeps& deps, QWidget* mainWindow);

// The status window asks for a login before it stops, and for a service code
// on a right click.
void guardStatusWindow(FrmPrint& status, const AccessDeps& deps);

}  // namespace quon
