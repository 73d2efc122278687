#pragma once
// Deleting the history of one device: the document copies whose names begin
// with its serial number, their "B" signature files, and the device's
// register of FTP copies kept in `registers` (ftp_copy_register.h). The menu
// asks first; every successful Z report (menu or command line) deletes
// without asking.

#include <cstddef>
#include <filesystem>
#include <string>

#include "common/paths.h"
#include "driver/engine/jobs/ftp_copy_register.h"
#include "driver/operations/progress.h"

namespace quon {

struct HistoryDeletion {
    std::size_t documents = 0;  // files named serial...; none means nothing was done
    std::size_t deleted = 0;    // files deleted, "B" files included
    std::size_t failed = 0;     // files that could not be deleted
    std::string firstFailure;   // which one and why
    bool ok() const { return failed == 0; }
};

// The menu's deletion: when any file begins with `serial`, all of them and
// then every file beginning with "B" + `serial` (letter case ignored). Only
// "B" files left is nothing found, and they stay. An empty serial deletes
// nothing: it would name every file.
HistoryDeletion deleteHistory(const std::filesystem::path& historyFolder, const std::string& serial,
                              IProgress* progress = nullptr,
                              const std::filesystem::path& registers = ftpCopyRegisterFolder(dataFolder()));

// The deletion after a Z: the files beginning with `serial` and those
// beginning with "B" + `serial`, each set on its own, so that "B" files whose
// documents are already gone do not stay behind for ever.
HistoryDeletion deleteHistoryAfterZ(const std::filesystem::path& historyFolder, const std::string& serial,
                                    IProgress* progress = nullptr,
                                    const std::filesystem::path& registers = ftpCopyRegisterFolder(dataFolder()));

}  // namespace quon
