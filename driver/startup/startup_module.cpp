#include "driver/startup/startup_module.h"

#include <exception>

#include "common/device/box_folders.h"
#include "common/log.h"
#include "common/settings/cls_prop.h"
#include "common/settings/password_store.h"
#include "common/settings/window_options.h"
#include "driver/config/startup_texts.h"

namespace quon {

namespace {
// The component answers GetDllPath; anything else means it cannot be used.
bool componentUsable(const std::function<IBox*()>& box) {
    try {
        IBox* b = box();
        if (!b) return false;
        (void)boxFoldersOf(b, {});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

MainResult Main(const std::string& rawCommandLine, IPrompter& prompter, const std::function<IBox*()>& box,
                const std::filesystem::path& appFolder) {
    SetProp(loadParam2(appFolder));
    StartupFlags flags = parseCommandLine(rawCommandLine);
    if (!componentUsable(box)) {
        prompter.message({texts::kComponentUnusable, MsgIcon::Error, texts::kDriverTitle});
        return {MainOutcome::End, flags};
    }
    // A fresh table: what the file says, nothing from before.
    WindowOptions() = {};
    flags.OptionsLoaded = loadOptions(appFolder, WindowOptions()) == 0;
    flags.SecurityOn = !passwordsEmpty(appFolder);
    // Told at the login too; protected operations then open with the master code only.
    if (const auto problem = passwordFileProblem(appFolder))
        logLine("the passwords cannot be read, only the master code opens: " + *problem, LogLevel::Warning);
    return {flags.CommandLine.empty() ? MainOutcome::Interactive : MainOutcome::Command, flags};
}

}  // namespace quon
