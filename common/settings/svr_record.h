#pragma once
// The per-device upload record, <component folder>/<serial>svr.dat: 10 bytes
// at the start of the file, an IEEE-754 double (OLE Automation date in local
// time) and a signed 16-bit interval in minutes, both little-endian. The
// component writes it after it has updated the tax server; quonUpdater reads
// it to know when a device is due and rewrites it after every attempt. Bytes
// after the first 10 are never touched.

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/clock.h"
#include "common/result.h"

namespace quon {

inline constexpr std::size_t kSvrRecordSize = 10;

struct SvrRecord {
    double lastTime = 0;        // OLE date, local time
    std::int16_t interval = 0;  // minutes

    bool operator==(const SvrRecord&) const = default;
};

// Days since 30 December 1899, the fraction being the time of day.
double oleDate(const LocalTime& t);
// The moment an OLE date names, to the millisecond. Dates before the epoch
// count the fraction forwards from the whole day, as the format has it.
LocalTime localTimeOf(double oleDate);

// The record's file for a device: `folder` + serial + "svr.dat".
std::filesystem::path svrRecordPath(const std::filesystem::path& folder, const std::string& serial);

// A missing file reads as (now, 0). A file that cannot be read in full gives
// what was read, zero bytes standing for the rest.
SvrRecord readSvrRecord(const std::filesystem::path& file, double now);
// Writes the 10 bytes over the start of the file, creating it when absent.
Status writeSvrRecord(const std::filesystem::path& file, const SvrRecord& record);

// A device's first record, written only when it has none: true when this
// call made it, false when a record was there already (never touched).
Result<bool> createSvrRecord(const std::filesystem::path& file, const SvrRecord& record);

// The lastTime of a record made before any contact: the epoch, which is
// due at once and reads as "never".
inline constexpr double kNeverContacted = 0.0;

}  // namespace quon
