#pragma once
// Param3.ini, quonUpdater's settings in its own folder: the devices it serves,
// the server latency and three switches. Written as five "[key]=value" lines
// in a fixed order; read in any order, other lines ignored. "~" stands for a
// line break inside the device list.

#include <cstdint>
#include <filesystem>
#include <string>

namespace quon::updater {

inline constexpr const char* kParam3FileName = "Param3.ini";
inline constexpr const char* kParam3TempName = "Param3.iniTMP";

struct clsProp {
    bool autoStart = false;     // [autoStart]: press Start when the program starts
    bool verbose = false;       // [verbose]: the component shows the communication
    bool supresserror = false;  // [supresserror]: the component hides its error windows
    std::string boxSN;          // [boxSN]: device serial numbers, CR LF between them
    std::int16_t svrLat = 0;    // [svrlt]: seconds added to every device's waiting time

    bool operator==(const clsProp&) const = default;
};

// Reads `folder`/Param3.ini. Never fails: a missing or unreadable file gives
// the defaults, and a value that does not convert leaves its field at them.
clsProp loadParam3(const std::filesystem::path& folder);

// Writes `folder`/Param3.iniTMP anew; false on any error. Param3.ini is not
// touched until installParam3.
bool saveParam3(const std::filesystem::path& folder, const clsProp& prop);

// Puts the saved Param3.iniTMP in the place of Param3.ini in one step; false
// on any error (Param3.ini then stays as it was).
bool installParam3(const std::filesystem::path& folder);

// The process's current settings; SetProp replaces them as a whole.
const clsProp& GetProp();
void SetProp(clsProp prop);

}  // namespace quon::updater
