#include "driver/config/startup_flags.h"

namespace quon {

StartupFlags parseCommandLine(const std::string& raw) {
    StartupFlags f;
    f.CommandLine = raw;
    f.CommandGiven = !raw.empty();
    f.SkipBoxCheck = raw.find("-c") != std::string::npos;
    f.SignMinimized = raw.find("-s") != std::string::npos;
    f.StartHidden = raw.find("-h") != std::string::npos;
    if (f.SkipBoxCheck || f.SignMinimized || f.StartHidden) f.CommandLine.clear();
    return f;
}

}  // namespace quon
