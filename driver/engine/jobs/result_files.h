#pragma once
// The result files a calling program reads: three lines, each ended by CR LF
// - the code as a file print writes a number (" 0 ", "-16 "), the text, the
// QR data.

#include <filesystem>
#include <string>

#include "common/result.h"

namespace quon {

std::string resultFileContent(long code, const std::string& text, const std::string& qrData);

// "Result" and "Result" + (printer index + 1) in `folder`, both replaced.
Status writeResultFiles(const std::filesystem::path& folder, int printerIndex, long code, const std::string& text,
                        const std::string& qrData);

}  // namespace quon
