/*
 * Decides whether the raw command line holds only switches and, when it does, reads the three
 * flags from it and drops it as a command.
 */
#include "driver/config/startup_flags.h"

namespace quon {

bool isSwitchLine(std::string_view raw) {
    bool anyItem = false;
    for (std::size_t start = 0; start < raw.size();) {
        const std::size_t begin = raw.find_first_not_of(" \t", start);
        if (begin == std::string_view::npos) break;
        if (raw[begin] != '-') return false;
        anyItem = true;
        start = raw.find_first_of(" \t", begin);
        if (start == std::string_view::npos) break;
    }
    // Empty or all-blank lines hold no item and so are not switch lines; "  -c\t-s" is one, "-c
    // /tmp/a" is not.
    return anyItem;
}

StartupFlags parseCommandLine(const std::string& raw) {
    StartupFlags f;
    f.CommandLine = raw;
    f.CommandGiven = !raw.empty();
    if (!isSwitchLine(raw)) return f;
    f.SkipBoxCheck = raw.find("-c") != std::string::npos;
    f.SignMinimized = raw.find("-s") != std::string::npos;
    f.StartHidden = raw.find("-h") != std::string::npos;
    // A switch line that sets none of the three flags, such as "-x", keeps its text as
    // CommandLine.
    if (f.SkipBoxCheck || f.SignMinimized || f.StartHidden) f.CommandLine.clear();
    return f;
}

}  // namespace quon
