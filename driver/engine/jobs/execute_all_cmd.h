#pragma once
// The files of a document signed by ExecuteAllCmd (the document of a command
// line, or an FTP document whose answer goes back to its server).

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/result.h"
#include "driver/engine/jobs/ftp_copy_register.h"

namespace quon {

// The history copy is named by the signing device (the signature's last 11
// characters), the signature counter (positions 47-54) and `cmdPrnDev`:
// nothing for a command line, the printer index in decimal for FTP. Its
// companion "B" + name holds the signature, CR LF, the QR data, CR LF. An
// FTP copy's name is first added to the register of FTP copies
// (ftp_copy_register.h).
Status writeCommandHistoryFiles(const HistoryPlace& place, const std::string& signature, const std::string& qrData,
                                const std::string& cmdPrnDev, const std::filesystem::path& document);

// The result file of a command document: `resultFilename` when given (a
// relative name lies in `currentFolder`), else "Result".
std::filesystem::path commandResultPath(const std::filesystem::path& currentFolder, const std::string& resultFilename);

// Whether a result file can be written at `path` before the document is
// signed: a file of a few kilobytes is written beside it and removed. The
// error gives the system's own reason (a missing folder, a full disk).
Status checkResultFileWritable(const std::filesystem::path& path);

// What a caller must be told when the answer of a signing could not be
// written (UTF-8): for a signed document (code 0) that it WAS signed, with
// its signature, so that nobody sends it again; otherwise the device's
// answer. `reply` is the device's (Windows-1253), `cause` why the file failed.
std::string unwrittenAnswerText(std::int16_t code, const std::string& reply, const std::string& cause);

}  // namespace quon
