/*
 * Builds the three record views as UTF-8 text from the signature folder alone. Each view lists
 * files by a wildcard, parses the e-record line or the signature file name, and formats rows, with
 * Windows-1253 type names turned into UTF-8 and amounts passed through amountText. The type view
 * tallies a count and a sum per type in a sorted map. The document view keeps only the last
 * `limit` rows. The Z view marks each Z file by whether its name is on the pending or set-aside
 * list.
 */
#include "component/record_views.h"

#include <algorithm>
#include <limits>
#include <map>

#include "common/codec.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/e_record.h"
#include "component/signature_files.h"

namespace quon::component {
namespace {

// A sum that would pass the largest amount stays there: shown, not wrapped round.
Cents addSaturating(Cents sum, Cents amount) {
    Cents result = 0;
    if (!__builtin_add_overflow(sum, amount, &result)) return result;
    // On overflow, the sign of the added amount tells which limit was crossed.
    return amount < 0 ? std::numeric_limits<Cents>::min() : std::numeric_limits<Cents>::max();
}

std::string dateText(const std::string& yymmdd) {
    if (yymmdd.size() < 6) return yymmdd;
    // "250314" becomes "14-03-2025", with the two-digit year read as 20YY. Text shorter than six
    // characters is shown as it is.
    return yymmdd.substr(4, 2) + "-" + yymmdd.substr(2, 2) + "-20" + yymmdd.substr(0, 2);
}

std::string timeText(const std::string& hhmm) {
    return hhmm.size() < 4 ? hhmm : hhmm.substr(0, 2) + ":" + hhmm.substr(2, 2);
}

}  // namespace

std::string documentTypesText(const ComponentFolder& folder) {
    struct Tally {
        long count = 0;
        Cents sum = 0;
    };
    std::map<std::string, Tally> types;
    auto signatureFolder = folder.signatureFolder();
    for (const auto& name : listFiles(signatureFolder, "*_e.txt")) {
        auto line = parseERecordLine(ReadWholeFile(signatureFolder / name));
        // Documents whose file cannot be parsed are left out of the tally.
        if (!line) continue;
        Tally& t = types[line->record.sDocumentType];
        ++t.count;
        t.sum = addSaturating(t.sum, line->record.sumDocument);
    }
    // Types appear in the map's sorted byte order of their Windows-1253 names.
    if (types.empty()) return "Δεν βρέθηκαν εγγραφές παραστατικών.";
    std::string text = "Τύπος  |  Πλήθος  |  Σύνολο\n";
    for (const auto& [type, tally] : types)
        text += (type.empty() ? "(χωρίς τύπο)" : win1253ToUtf8(type)) + "  |  " + std::to_string(tally.count) +
                "  |  " + amountText(tally.sum) + "\n";
    return text;
}

std::string documentRecordsText(const ComponentFolder& folder, const std::string& serial, std::size_t limit) {
    auto signatureFolder = folder.signatureFolder();
    std::vector<std::string> rows;
    for (const auto& name : listFiles(signatureFolder, serial + "*_e.txt")) {
        auto parts = parseSignatureFileName(name);
        // The wildcard on the serial prefix also matches a longer serial that starts with the same
        // characters. The parsed name's serial must therefore match exactly.
        if (!parts || parts->serial != serial) continue;
        auto line = parseERecordLine(ReadWholeFile(signatureFolder / name));
        if (!line) {
            rows.push_back(name + "  (μη αναγνώσιμη εγγραφή)");
            continue;
        }
        rows.push_back("Z " + fourDigits(parts->zNumber) + "  " + line->dayCounter + "/" + line->totalCounter + "  " +
                       dateText(line->dateTime.substr(0, 6)) + " " + timeText(line->dateTime.substr(6)) + "  " +
                       win1253ToUtf8(line->record.sDocumentType) + "  " + amountText(line->record.sumDocument));
    }
    if (rows.empty()) return "ΕΑΦΔΣΣ " + serial + ": δεν βρέθηκαν εγγραφές παραστατικών.";
    std::string text = "ΕΑΦΔΣΣ " + serial + ": " + std::to_string(rows.size()) + " εγγραφές\n";
    // With 700 rows and a limit of 500, first is 200. The count line then says 700, and rows 200
    // to 699 follow.
    std::size_t first = rows.size() > limit ? rows.size() - limit : 0;
    if (first > 0) text += "(οι τελευταίες " + std::to_string(limit) + ")\n";
    for (std::size_t i = first; i < rows.size(); ++i) text += rows[i] + "\n";
    return text;
}

std::string zRecordsText(const ComponentFolder& folder, const std::string& serial,
                         const std::vector<std::string>& pendingZFiles,
                         const std::vector<std::string>& setAsideZFiles) {
    std::string rows;
    for (const auto& name : listFiles(folder.signatureFolder(), serial + "*_c.txt")) {
        auto parts = parseSignatureFileName(name);
        if (!parts || parts->serial != serial) continue;
        const auto listed = [&name](const std::vector<std::string>& names) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        // A name on both lists shows as pending because that list is checked first. A name on
        // neither list is shown as sent.
        const char* state = listed(pendingZFiles)    ? "προς αποστολή"
                            : listed(setAsideZFiles) ? "απορρίφθηκε"
                                                     : "απεστάλη";
        rows += "Z " + fourDigits(parts->zNumber) + "  " + dateText(parts->date) + " " + timeText(parts->time) + "  " +
                state + "\n";
    }
    if (rows.empty()) return "ΕΑΦΔΣΣ " + serial + ": δεν βρέθηκαν εγγραφές 'Z'.";
    return "ΕΑΦΔΣΣ " + serial + "\n" + rows;
}

}  // namespace quon::component
