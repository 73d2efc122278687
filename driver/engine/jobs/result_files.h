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

// Both removed (a file already gone is what was wanted): an earlier job's
// answer is never read as the next one's, whether or not that one's is
// written. False when one is still there.
bool removeResultFiles(const std::filesystem::path& folder, int printerIndex);

}  // namespace quon
