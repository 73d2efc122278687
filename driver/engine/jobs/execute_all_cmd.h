#pragma once
// The files of a document signed by ExecuteAllCmd (the document of a command
// line, or an FTP document whose answer goes back to its server).

#include <filesystem>
#include <string>

#include "common/result.h"

namespace quon {

// The history copy is named by the signing device (the signature's last 11
// characters), the signature counter (positions 47-54) and `cmdPrnDev`:
// nothing for a command line, the printer index in decimal for FTP. Its
// companion "B" + name holds the signature, CR LF, the QR data, CR LF.
Status writeCommandHistoryFiles(const std::filesystem::path& historyFolder, const std::string& signature,
                                const std::string& qrData, const std::string& cmdPrnDev,
                                const std::filesystem::path& document);

// The result file of a command document: `resultFilename` when given (a
// relative name lies in `currentFolder`), else "Result".
std::filesystem::path commandResultPath(const std::filesystem::path& currentFolder, const std::string& resultFilename);

}  // namespace quon
