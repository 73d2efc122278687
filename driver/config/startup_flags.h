#pragma once
// The process-wide values the entry procedure sets from the command line.

#include <string>

namespace quon {

struct StartupFlags {
    std::string CommandLine;     // the command line, or empty for a switch line
    bool CommandGiven = false;   // the raw command line was not empty
    bool SkipBoxCheck = false;   // -c
    bool SignMinimized = false;  // -s
    bool StartHidden = false;    // -h
    bool OptionsLoaded = false;  // the window-options file was read
    bool SecurityOn = false;     // access passwords are configured
};

// Takes the raw command line: "-c", "-s" or "-h" anywhere in it (exact,
// case-sensitive) makes it a switch line, which never runs a command.
StartupFlags parseCommandLine(const std::string& raw);

}  // namespace quon
