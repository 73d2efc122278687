#pragma once
// The device's commands, one function each, grouped by concern:
// status_commands.cpp (status, clock, header, network, display),
// signing_commands.cpp (signing, test signing, last signature, Z),
// report_commands.cpp (X reports, fiscal memory reports, records, check).
// Each runs with the fiscal memory locked and its state loaded, writes what it
// changes before it answers, and returns the reply text.

#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "emulator/device_time.h"
#include "emulator/fiscal_memory.h"

namespace quon::emulator {

struct Command {
    char letter = '?';
    std::string_view body;            // everything after "<letter>/"
    std::vector<std::string> fields;  // body split at "/" (every field ended by "/")
    bool wellFormed = true;           // the body is empty or ends with "/"
};

struct Context {
    FiscalMemory& memory;
    FiscalState& state;
    LocalTime pcNow;
    LocalTime now() const { return fromSeconds(toSeconds(pcNow) + state.clockOffset); }
};

Command parseCommand(std::string_view request);

// Status, clock, header, network, display.
std::string statusCommand(const Command& c, Context& ctx);         // a/
std::string dayStatusCommand(const Command& c, Context& ctx);      // Z/
std::string readClockCommand(const Command& c, Context& ctx);      // t/
std::string setClockCommand(const Command& c, Context& ctx);       // T/
std::string readHeaderCommand(const Command& c, Context& ctx);     // h/
std::string programHeaderCommand(const Command& c, Context& ctx);  // H/
std::string setNetworkCommand(const Command& c, Context& ctx);     // S/
std::string readNetworkCommand(const Command& c, Context& ctx);    // s/
std::string versionCommand(const Command& c, Context& ctx);        // V/

// Signing and the day.
std::string signCommand(const Command& c, Context& ctx);           // D/
std::string testSignCommand(const Command& c, Context& ctx);       // d/
std::string lastSignatureCommand(const Command& c, Context& ctx);  // L/
std::string closeDayCommand(const Command& c, Context& ctx);       // Q/
std::string eraseTestsCommand(const Command& c, Context& ctx);     // e/
// Whether signing must wait for a Z (24 hours since the day's first signature, or a full day).
bool zRequired(const Context& ctx);

// Reports and records.
std::string xReportCommand(const Command& c, Context& ctx);        // x/
std::string xRangeCommand(const Command& c, Context& ctx);         // X/
std::string memoryByDatesCommand(const Command& c, Context& ctx);  // f/
std::string memoryByZCommand(const Command& c, Context& ctx);      // z/
std::string zRecordsCommand(const Command& c, Context& ctx);       // R/
std::string zSignaturesCommand(const Command& c, Context& ctx);    // l/
std::string signatureCommand(const Command& c, Context& ctx);      // r/
std::string checkCommand(const Command& c, Context& ctx);          // C/

// "ΠΑΗΨΣ 00000012"-style labels of a damaged record become code 40.
std::string damagedReply(char letter, const std::string& what);

}  // namespace quon::emulator
