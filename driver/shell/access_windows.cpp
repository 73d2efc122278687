/*
 * Connects the access rules to the real windows by giving each check a LoginWindow lambda that
 * calls runLogin with the dependencies' prompter and application folder. guardStatusWindow stores
 * two callbacks on the status window that hold copies of deps. Those copies still refer to the
 * same prompter and flags, which must therefore outlive the callbacks.
 */
#include "driver/shell/access_windows.h"

#include <memory>

#include "common/settings/window_options.h"
#include "driver/engine/window/frm_print.h"
#include "driver/shell/access_control.h"
#include "driver/shell/frm_login.h"
#include "driver/shell/frm_security.h"

namespace quon {

void openSpecialParameters(const AccessDeps& deps, QWidget* mainWindow) {
    // Captures deps by reference; the lambda is used only within this call.
    const LoginWindow login = [&deps, mainWindow](const LoginRequest& request) {
        return runLogin(request, deps.prompter, deps.appFolder, mainWindow);
    };
    if (!mayOpenSpecialParameters(deps.flags, login)) return;
    runSecurityWindow({deps.prompter, deps.appFolder, deps.flags, WindowOptions(), deps.passwordIterations},
                      mainWindow);
}

void guardStatusWindow(FrmPrint& status, const AccessDeps& deps) {
    // One login at a time: the tray's stop item stays reachable while one is open.
    status.mayStop = [deps, asking = std::make_shared<bool>(false)] {
        if (*asking) return false;
        *asking = true;
        const bool mayStop = mayStopSigning(deps.flags, [&deps](const LoginRequest& request) {
            // With no main window, runLogin leaves ownerform empty, so this login stays centred on
            // the screen.
            return runLogin(request, deps.prompter, deps.appFolder, nullptr);
        });
        *asking = false;
        return mayStop;
    };
    status.serviceCodePrompt = [deps, &status] {
        serviceCodePrompt(deps.prompter, deps.appFolder,
                          {[&status] { status.saveSpecialDrawing(); }, [&status] { status.deleteSpecialDrawing(); }});
    };
}

}  // namespace quon
