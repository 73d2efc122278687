#include "driver/operations/history_cleanup.h"

#include "driver/operations/device_files.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
HistoryDeletion deleteFiles(const fs::path& historyFolder, const std::string& serial, bool onlyWithDocuments,
                            IProgress* progress) {
    HistoryDeletion result;
    if (serial.empty()) return result;
    std::vector<fs::path> documents = filesStartingWith(historyFolder, serial);
    result.documents = documents.size();
    if (documents.empty() && onlyWithDocuments) return result;
    std::vector<fs::path> signatures = filesStartingWith(historyFolder, "B" + serial);
    if (documents.empty() && signatures.empty()) return result;

    ProgressScope scope(progress, "Διαγραφή Αρχείων Ιστορικού ...", documents.size() + signatures.size());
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
    return result;
}
}  // namespace

HistoryDeletion deleteHistory(const fs::path& historyFolder, const std::string& serial, IProgress* progress) {
    return deleteFiles(historyFolder, serial, true, progress);
}

HistoryDeletion deleteHistoryAfterZ(const fs::path& historyFolder, const std::string& serial, IProgress* progress) {
    return deleteFiles(historyFolder, serial, false, progress);
}

}  // namespace quon
