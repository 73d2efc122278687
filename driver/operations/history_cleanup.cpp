/*
 * Deletes one device's history files and its FTP copy register, counting the files found, deleted
 * and failed. Both public entry points call deleteFiles with the history folder and the register
 * folder. They differ only in whether finding no document files stops the whole deletion.
 * Documents go first, then signature files, then the register through its own deletion call, and
 * progress advances by one per item.
 */
#include "driver/operations/history_cleanup.h"

#include "driver/operations/device_files.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
HistoryDeletion deleteFiles(const HistoryPlace& place, const std::string& serial, bool onlyWithDocuments,
                            IProgress* progress) {
    HistoryDeletion result;
    // The result keeps documents at 0, which the menu shows as nothing found.
    if (serial.empty()) return result;
    // A register an earlier version kept among the copies moves out first.
    const std::optional<fs::path> reg = ftpCopyRegisterFile(place, serial);
    std::vector<fs::path> documents = filesStartingWith(place.folder, serial);
    result.documents = documents.size();
    // In the menu's case, "B" files alone stay in place; after a Z they are still deleted.
    if (documents.empty() && onlyWithDocuments) return result;
    std::vector<fs::path> signatures = filesStartingWith(place.folder, "B" + serial);
    // When nothing at all is found, no progress is begun.
    if (documents.empty() && signatures.empty() && !reg) return result;

    ProgressScope scope(progress, "Διαγραφή Αρχείων Ιστορικού ...",
                        documents.size() + signatures.size() + (reg ? 1 : 0));
    std::size_t done = 0;
    for (const auto* list : {&documents, &signatures}) {
        for (const fs::path& file : *list) {
            std::error_code ec;
            if (fs::remove(file, ec)) {
                ++result.deleted;
            } else if (ec && result.failed++ == 0) {
                result.firstFailure = file.string() + ": " + ec.message();
            }
            scope.advance(++done);
        }
    }
    if (reg) {
        // Under the register's lock: the engine may be adding to it.
        const Result<bool> deleted = deleteFtpCopyRegister(place, serial);
        // A value of false counts as neither deleted nor failed.
        if (deleted && *deleted) {
            ++result.deleted;
        } else if (!deleted && result.failed++ == 0) {
            result.firstFailure = deleted.error();
        }
        scope.advance(++done);
    }
    return result;
}
}  // namespace

HistoryDeletion deleteHistory(const fs::path& historyFolder, const std::string& serial, IProgress* progress,
                              const fs::path& registers) {
    return deleteFiles({historyFolder, registers}, serial, true, progress);
}

HistoryDeletion deleteHistoryAfterZ(const fs::path& historyFolder, const std::string& serial, IProgress* progress,
                                    const fs::path& registers) {
    return deleteFiles({historyFolder, registers}, serial, false, progress);
}

}  // namespace quon
