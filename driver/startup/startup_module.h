#pragma once
// The entry procedure of QuonDriver: install the settings, make sure the
// device component can be used, keep the command line, and choose between
// one command (command mode) and the main window.

#include <filesystem>
#include <functional>
#include <string>

#include "common/device/ibox.h"
#include "common/prompter.h"
#include "driver/config/startup_flags.h"

namespace quon {

enum class MainOutcome {
    End,          // the component is unusable: the error box was shown
    Interactive,  // show the main window
    Command,      // load the main window hidden and run flags.CommandLine
};

struct MainResult {
    MainOutcome outcome;
    StartupFlags flags;
};

// `box` is the program's component (GetBox); Param2.ini is read from `appFolder`.
MainResult Main(const std::string& rawCommandLine, IPrompter& prompter, const std::function<IBox*()>& box,
                const std::filesystem::path& appFolder);


}  // namespace quon
