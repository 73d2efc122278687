#pragma once
// The per-device upload record that quonUpdater reads to know when a device
// is due: 10 bytes at the start of <component folder>/<serial>svr.dat, an
// IEEE-754 double (OLE Automation date, local time) and a signed 16-bit
// interval in minutes, both little-endian. The rest of the file is kept.

#include <cstdint>
#include <filesystem>

#include "common/clock.h"
#include "common/result.h"

namespace quon::component {

// Days since 30 December 1899, the fraction being the time of day.
double oleDate(const LocalTime& t);

Status writeUploadRecord(const std::filesystem::path& file, double lastTime, std::int16_t intervalMinutes);

}  // namespace quon::component
