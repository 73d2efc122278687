#pragma once
// Param2.ini and the settings object clsProp: e-mail invoicing and the
// keeping and sending of the tax data. Lines are "[key]=value"; "~" stands
// for a line break inside the multi-line values.

#include <filesystem>
#include <memory>
#include <string>

namespace quon {

inline constexpr const char* kParam2FileName = "Param2.ini";
inline constexpr const char* kParam2TempName = "Param2.iniTMP";

struct clsProp {
    bool eMailSend = false;       // [eMailSend]
    std::string eMailSelString;   // [eMailSelString]
    std::string eMailTitle;       // [eMailTitle]
    std::string eMailMessage;     // [eMailMessage], several lines
    bool sendTaxFiles = false;    // [taxConnect]
    bool createTaxFiles = false;  // [taxEKeep]
    std::string webServer;        // [webServer]
    std::string sDelimiter;       // [delimiter], one character
    std::string QRServer;         // [QR Server]

    bool operator==(const clsProp&) const = default;
};

// Reads `folder`/Param2.ini. Never fails: a missing or unreadable file gives
// the defaults, and whatever was read before an error stays.
clsProp loadParam2(const std::filesystem::path& folder);

// Writes `folder`/Param2.iniTMP anew; false on any error.
bool saveParam2(const std::filesystem::path& folder, const clsProp& prop);

// Puts the saved Param2.iniTMP in the place of Param2.ini. The old file stays
// whole until the new one has fully replaced it; false on any error.
bool installParam2(const std::filesystem::path& folder);

// The program's one settings object. Start-up loads and checks it; the parts
// below are handed a reference to it, so that tests give them their own.
const clsProp& GetProp();
void SetProp(clsProp prop);

}  // namespace quon
