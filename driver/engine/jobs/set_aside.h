#pragma once
// Spool jobs that can never be signed (a document larger than the device
// takes) leave the queue for a folder of their own beside the spool folder,
// where they are kept for the operator: they are neither tried again at every
// tick nor deleted.

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/result.h"

namespace quon {

// <drive>/BBox/SetAside, readable by the driver's user only.
std::filesystem::path setAsideFolder(const std::filesystem::path& drive);

// Moves the job into the set-aside folder under its own name (a number is
// added when a job of that name is already there). The path it now has.
Result<std::filesystem::path> setAsideJob(const std::filesystem::path& drive, const std::filesystem::path& job);

// The operator's message for a document too large to sign (UTF-8, one line,
// as the second line of a result file): its name, its size and the limit,
// and where it was put.
std::string tooLargeMessage(const std::string& jobName, std::uintmax_t size, const std::filesystem::path& keptAt);

}  // namespace quon
