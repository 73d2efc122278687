#pragma once
// The process-wide values the entry procedure sets from the command line.

#include <string>
#include <string_view>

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

// Takes the raw command line. A switch line is one whose every item is a
// word beginning with "-"; in it, "-c", "-s" and "-h" anywhere (exact,
// case-sensitive) set their flags, and it never runs a command. Any other
// line is a command, whatever its paths hold: "/home/shop/pos-sales/inv.txt"
// taken for "-s" answered nothing and made a resident driver of the caller.
StartupFlags parseCommandLine(const std::string& raw);

// True when every blank-separated item of the line begins with "-".
bool isSwitchLine(std::string_view raw);

}  // namespace quon
