#pragma once
// The "_c.txt" file of a Z: the Z's own line, then the day's signature lines,
// each ended by CR LF. The Z line has the fields, split by single spaces:
//   Z hash (40 upper-case hex) | Z number (4) | signatures of the day (4) |
//   first total counter (8) | last total counter (8) | YYMMDDHHMM | serial
// The Z hash is the SHA-1 of the day's signature lines, each followed by
// CR LF, then the serial number, the Z number, the date YYMMDD and the time
// HHMM, so the file proves itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quon::component {

struct ZRecord {
    std::string hash;        // 40 upper-case hex digits
    std::string zNumber;     // 4 digits
    std::string count;       // 4 digits
    std::string firstTotal;  // 8 digits
    std::string lastTotal;   // 8 digits
    std::string dateTime;    // YYMMDDHHMM
    std::string serial;
};

// A record as the device lists it: "ZZZZ;YYMMDDHHMM;DDDD;FFFFFFFF;LLLLLLLL;HASH".
std::optional<ZRecord> parseDeviceZRecord(std::string_view field, const std::string& serial);

std::string formatZFile(const ZRecord& z, const std::vector<std::string>& signatureLines);

// True when the file's Z line is well formed and its hash covers the
// signature lines that follow it.
bool zFileValid(std::string_view fileText);

// The file's name: serial + YYMMDD + HHMM + Z number + "_c.txt".
std::string zFileNameOf(const ZRecord& z);

}  // namespace quon::component
