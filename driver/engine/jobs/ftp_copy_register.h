#pragma once
// The register of FTP copies. An FTP document's copy ends with its printer
// index in decimal ("3", "12"), a spool job's with two hexadecimal digits, so
// "10".."99" could be either; the register says which. Per device it is the
// file "B" + serial + ".ftp", lines ended by CR LF:
//
//   line 1     the signature counter from which on it lists every FTP copy:
//              that of the first spool or FTP copy kept once it was started
//              (a command line's copy has no index to read)
//   then       the name of each FTP copy, added durably before the copy is
//              written
//
// It lies among the driver's own records, in the App folder, never in the
// history folder: a program that lists the history meets only document
// copies and their signature files there. It goes where the device's history
// goes all the same: the backup archives it with the history under its own
// name, and the history deletion removes it. A register an earlier version
// kept in the history folder is moved to the records the first time the
// device's register is used, so nothing of it is lost.
//
// The engine adds to it while another QuonDriver (a command line's Z, a
// backup) may delete it: it changes under a lock.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace quon {

// Where a device's history lies: the copies with their signature files, and
// the registers of FTP copies that speak of them.
struct HistoryPlace {
    std::filesystem::path folder;     // the history folder
    std::filesystem::path registers;  // ftpCopyRegisterFolder(App folder); empty: no register is kept
};

// <App folder>/FtpCopies.
std::filesystem::path ftpCopyRegisterFolder(const std::filesystem::path& appFolder);

struct FtpCopyRegister {
    std::string from;                // the first counter it answers for; empty without a register
    std::vector<std::string> names;  // the FTP copies
};
std::string ftpCopyRegisterName(const std::string& serial);

// Starts the register of the device that gave `signature` when it has none.
Status startFtpCopyRegister(const HistoryPlace& place, const std::string& signature);
// Adds the FTP copy `copyName`, signed with `signature`, starting the register when needed.
Status registerFtpCopy(const HistoryPlace& place, const std::string& signature, const std::string& copyName);
// The register of `serial` (its letter case ignored).
FtpCopyRegister readFtpCopyRegister(const HistoryPlace& place, const std::string& serial);

// The file of the register of `serial` (its letter case ignored), for a
// backup to take; nothing when the device has none.
std::optional<std::filesystem::path> ftpCopyRegisterFile(const HistoryPlace& place, const std::string& serial);
// Deletes the register of `serial`; true when there was one.
Result<bool> deleteFtpCopyRegister(const HistoryPlace& place, const std::string& serial);

}  // namespace quon
