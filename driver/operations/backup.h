#pragma once
// The backup of a device's files into two Zip archives in the backup folder:
// archive A with the device's signature files, archive B with its history
// files. Interactive runs (the menu, the Z report) show a box per archive;
// batch runs (command mode) return the codes and texts instead.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/device/ibox.h"
#include "common/prompter.h"
#include "common/settings/cls_prop.h"
#include "driver/operations/progress.h"

namespace quon {

// Codes of the backup itself, beside the archive codes of zip_archiver.h.
inline constexpr std::int16_t kBackupNoFolder = 7;     // no backup folder given
inline constexpr std::int16_t kBackupNoDevice = 8;     // no serial number: whose files?
inline constexpr std::int16_t kBackupNoFilesRoot = 9;  // the component names no signature-files folder
inline constexpr std::int16_t kBackupNoSuchFolder = 10;  // the command line's backup folder does not exist

struct ArchiveOutcome {
    std::int16_t code = 0;
    std::string text;  // Windows-1253; empty when the code is 0
};

struct BackupOutcome {
    bool ran = false;           // false when the run ended before the archives
    ArchiveOutcome signatures;  // archive A
    ArchiveOutcome history;     // archive B
};

struct BackupDeps {
    IPrompter& prompter;
    std::function<IBox*()> box;
    const IClock& clock;
    const clsProp& prop;                  // the live settings object: is sending the tax files on?
    IProgress* progress = nullptr;        // none: silent
    std::function<std::string()> title;   // the program's title, for the boxes
    std::filesystem::path currentFolder;  // where a relative component folder is taken from
    std::filesystem::path appFolder;      // the registers of FTP copies, archived with the history
};

// The serial number, then year, month, day, hour and minute without leading
// zeros, run together: 9 May 2024 at 08:05 gives serial + "20245985".
std::string backupTimeStamp(const std::string& serial, const LocalTime& t);
// GetDllPath's second result: its first ";"-item up to the first "$".
std::string signatureFilesRoot(const std::string& boxFiles);
// The folder a backup is made in when none is set: QuonBox/SignFiles/ at the
// drive root.
std::string defaultBackupFolder();

// Runs the backup. `backupPath` is a name prefix (normally a folder ending in
// "/"); empty asks for one, for this run only. `move` deletes the archived
// files once they are safely in their archive.
BackupOutcome CreateBackUpFilesRt(const BackupDeps& deps, bool batch, bool move, std::string backupPath,
                                  const std::string& serial);

}  // namespace quon
