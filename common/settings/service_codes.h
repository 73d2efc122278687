#pragma once
// quonCodes.ini in the program folder: the codes that open the functions kept
// for technicians. Each code is a setting; an installation that sets none
// keeps the code its devices have always been delivered with. One
// "name = value" line per code; unknown names and other lines are ignored.
//
//   technician = krw
//   master = 58024690
//   service = 84052760

#include <filesystem>
#include <string>
#include <string_view>

namespace quon {

inline constexpr const char* kServiceCodesFileName = "quonCodes.ini";

struct ServiceCodes {
    // Opens the component's special-characters file from the parameters window.
    std::string technician = "krw";
    // Opens every protected operation at either level, whatever passwords are
    // set; at the status window it saves the window's special drawing.
    std::string master = "58024690";
    // At the status window: deletes the special drawing.
    std::string service = "84052760";
};

// The codes set in quonCodes.ini over the delivered ones; a missing or
// unreadable file leaves them all as delivered.
ServiceCodes loadServiceCodes(const std::filesystem::path& appFolder);

// Compares what was typed with a code in constant time, so that how long the
// answer takes tells nothing of the code.
bool codeMatches(std::string_view typed, std::string_view code);

}  // namespace quon
