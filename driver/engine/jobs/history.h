#pragma once
// The history of signed documents: a copy of each signed document and its
// signature file, and the search for an identical document signed the same
// day (whose signature is then lent instead of signing again).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "driver/engine/jobs/ftp_copy_register.h"

namespace quon {

// Names of the two history files of a job: the serial number of the signing
// device (the signature's last 11 characters), the total counter (positions
// 47-54) and the printer index (2 characters from the job name).
std::string historyDocumentName(const std::string& signature, const std::string& printerIndex);
// The serial number those names begin with.
std::string historySerial(const std::string& signature);
// The total counter they hold next (positions 47-54); empty for a shorter text.
std::string historyCounter(const std::string& signature);

// Writes the document copy (the spool file as it stands) and "B" + its name
// (the signature, CR LF, the QR data) into the history folder. A device
// without a register of FTP copies gets one first, which then answers for
// this copy and every later one.
Status writeHistoryFiles(const HistoryPlace& place, const std::string& signature, const std::string& qrData,
                         const std::string& printerIndex, const std::filesystem::path& spoolFile);

// True when the two files hold the same bytes (compared piece by piece).
bool Fc(const std::filesystem::path& file1, const std::filesystem::path& file2);

// The history file has the content of `fileToSign` and a signature file of at
// least 77 bytes.
bool checkIfFileIsSame(const std::filesystem::path& historyFolder, const std::string& sFilename,
                       const std::filesystem::path& fileToSign);

// Looks through today's signatures, the newest first, for an identical
// document; returns its signature file's whole text or "". The counts are the
// device's, as wide as the device keeps them. `progress(i, dayCount)` is told
// before each look.
std::string checkIfFileIsInDayHistorySerialNum(const std::filesystem::path& historyFolder, const std::string& serialNum,
                                               const std::filesystem::path& fileToSign, std::int64_t nDaySigns,
                                               std::int64_t nTotalSigns,
                                               const std::function<void(std::int64_t, std::int64_t)>& progress = {});

}  // namespace quon
