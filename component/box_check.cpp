/*
 * Compares the signature files kept in the signature folder with what the device reports, and
 * writes back the Z files the device can still supply. Both operations read the device status,
 * then ask for each Z's signature lines and closed-Z records, collecting UTF-8 report lines that
 * become Windows-1253 only in the returned CheckResult. Any device request that fails ends the
 * operation through failed(), keeping the report built so far.
 */
#include "component/box_check.h"

#include "common/codec.h"
#include "common/device/result_codes.h"
#include "common/number_text.h"
#include "common/text_file.h"
#include "component/component_texts.h"
#include "component/device_records.h"
#include "component/signature_files.h"
#include "component/signing.h"
#include "component/verify_sign.h"

namespace fs = std::filesystem;

namespace quon::component {
namespace {

constexpr std::size_t kNamesShown = 20;

struct Range {
    long long from = 0, to = 0;
};

// "680" or "610-620"; nothing when the text is neither.
std::optional<Range> parseRange(const std::string& text) {
    // Each side is trimmed and must be all digits: "610-620" gives 610 to 620 and "680" gives 680
    // to 680, while "620-610", "0", "-5" or "610-" give nothing.
    std::string range = trim(text);
    std::size_t dash = range.find('-');
    auto number = [](const std::string& part) -> std::optional<long long> {
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        return parseWholeNumber(part);
    };
    auto from = number(trim(range.substr(0, dash)));
    auto to = dash == std::string::npos ? from : number(trim(range.substr(dash + 1)));
    if (!from || !to || *from < 1 || *to < *from || *to > 9999) return std::nullopt;
    return Range{*from, *to};
}

// Everything added to a report is UTF-8 here and becomes Windows-1253 once.
struct Report {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
    std::string text() const { return utf8ToWin1253(joinCrLf(lines)); }
};

// With 25 names the text holds the first 20 and then ", ... (25)": the total, not the number left
// out.
std::string names(const std::vector<std::string>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size() && i < kNamesShown; ++i) text += (i ? ", " : "") + list[i];
    if (list.size() > kNamesShown) text += ", ... (" + std::to_string(list.size()) + ")";
    return text;
}

// Signed documents whose files the folder has not taken yet (sign_journal.h);
// false when there are some.
bool reportWaitingFiles(ComponentContext& context, Report& report) {
    std::vector<std::string> waiting;
    for (const auto& file : context.journal.unwritten()) waiting.push_back(file.stem().string());
    if (waiting.empty()) return true;
    report.add("Αρχεία υπογραφών σε αναμονή εγγραφής (ο φάκελος δεν τα δέχθηκε): " + names(waiting));
    return false;
}

CheckResult failed(Report& report, const DeviceFailure& failure) {
    report.add(texts::kErrorWord + std::to_string(failure.code) + ": " + win1253ToUtf8(failure.text));
    return CheckResult{failure.code, report.text()};
}

// The files of one Z's documents and of the Z itself; false when the device
// could not be asked.
bool checkZ(ComponentContext& context, const std::string& port, const DeviceStatus& status, long long z, Report& report,
            bool& allGood, DeviceFailure& failure) {
    // Only a device that cannot be asked makes this return false, with failure filled; a file
    // problem only adds to the report.
    auto signatures = readZSignatures(context, port, z, failure);
    if (!signatures) return false;
    fs::path folder = context.folder.signatureFolder();
    std::vector<std::string> missing, wrong;
    for (const auto& text : *signatures) {
        auto line = parseSignatureLine(text);
        // An unparseable line has no file stem, so its first 20 characters stand for it among the
        // wrong files.
        if (!line) {
            wrong.push_back(text.substr(0, 20));
            continue;
        }
        std::string stem = documentFileStem(*line, z);
        std::error_code ec;
        // All of _a, _b and _e must exist, an error from exists counting as absent. A present set
        // is wrong when _a does not verify or when the trimmed first kSignatureLength bytes of _b
        // differ from the device's line.
        bool present = fs::exists(folder / (stem + "_a.txt"), ec) && fs::exists(folder / (stem + "_b.txt"), ec) &&
                       fs::exists(folder / (stem + "_e.txt"), ec);
        if (!present) {
            missing.push_back(stem);
        } else if (!verifySignatureFiles(folder / (stem + "_a.txt")) ||
                   trim(ReadWholeFile(folder / (stem + "_b.txt")).substr(0, kSignatureLength)) != text) {
            wrong.push_back(stem);
        }
    }
    std::string title = "Z " + fourDigits(z) + (z == status.openZ ? " (ανοικτή ημέρα)" : "") + ": " +
                        std::to_string(signatures->size()) + " υπογραφές";
    // Only a closed Z has a record and a Z file; the open day is checked by its document files
    // alone.
    if (z < status.openZ) {
        auto records = readZRecords(context, port, status.serial, z, z, failure);
        if (!records) return false;
        if (records->empty()) {
            wrong.push_back("Z " + fourDigits(z));
        } else {
            fs::path zFile = folder / zFileNameOf(records->front());
            std::error_code ec;
            if (!fs::exists(zFile, ec)) missing.push_back(zFile.filename().string());
            else if (!zFileValid(ReadWholeFile(zFile)))
                wrong.push_back(zFile.filename().string());
        }
    }
    if (missing.empty() && wrong.empty()) {
        report.add(title + ", αρχεία σωστά");
        return true;
    }
    // allGood is only ever cleared, so one bad Z makes the whole check disagree; returning true
    // still means the device answered.
    allGood = false;
    report.add(title);
    if (!missing.empty()) report.add("  λείπουν αρχεία: " + names(missing));
    if (!wrong.empty()) report.add("  λάθος αρχεία: " + names(wrong));
    return true;
}

}  // namespace

CheckResult checkBoxSystem(ComponentContext& context, const std::string& port, const std::string& range,
                           bool keepFiles) {
    if (keepFiles) (void)keepFilesOfLostSigning(context, port);
    Report report;
    DeviceFailure failure;
    auto status = readStatus(context, port, failure);
    if (!status) return failed(report, failure);
    report.add("ΕΑΦΔΣΣ " + status->serial + ", ανοικτό Z " + fourDigits(status->openZ) + ", " +
               std::to_string(status->total) + " υπογραφές");

    std::vector<long long> zs;
    std::string memoryCheck = "C/";
    // A given range asks the memory only about its closed part: with Z 615 open, "610-620" sends
    // "C/610/614/", checks 610 to 615 and reports 616 to 620 as not issued, while "615" sends no
    // memory request at all.
    if (trim(range).empty()) {
        if (status->openZ > 1) zs.push_back(status->openZ - 1);
        zs.push_back(status->openZ);
    } else {
        auto span = parseRange(range);
        if (!span) {
            report.add("Λάθος εύρος ελέγχου: " + win1253ToUtf8(range));
            return CheckResult{kBadRange, report.text()};
        }
        for (long long z = span->from; z <= span->to; ++z) zs.push_back(z);
        long long lastClosed = std::min(span->to, status->openZ - 1);
        if (span->from > lastClosed) {
            memoryCheck.clear();  // only the open day: there is no closed record to check
        } else {
            memoryCheck = "C/" + std::to_string(span->from) + "/" + std::to_string(lastClosed) + "/";
        }
    }
    if (!memoryCheck.empty()) {
        DeviceReply memory = context.links.request(port, memoryCheck);
        if (!memory.ok()) return failed(report, {memory.code, memory.text});
        report.add("Φορολογική μνήμη σωστή: " + memory.field(3) + " Z, " + memory.field(4) + " υπογραφές");
    }
    // With keepFiles off the result is 0 once the status and the memory have answered.
    if (!keepFiles) {
        report.add("Η τήρηση αρχείων είναι ανενεργή: τα αρχεία υπογραφών δεν ελέγχθηκαν");
        return CheckResult{0, report.text()};
    }
    bool allGood = true;
    for (long long z : zs) {
        if (z > status->openZ) {
            report.add("Z " + fourDigits(z) + ": δεν έχει εκδοθεί");
            allGood = false;
            continue;
        }
        if (!checkZ(context, port, *status, z, report, allGood, failure)) return failed(report, failure);
    }
    if (!reportWaitingFiles(context, report)) allGood = false;
    report.add(allGood ? "Τα αρχεία υπογραφών συμφωνούν με την ΕΑΦΔΣΣ"
                       : "Τα αρχεία υπογραφών δεν συμφωνούν με την ΕΑΦΔΣΣ");
    // Device failures have already returned the device's own code; here only the files decide.
    return CheckResult{allGood ? std::int16_t{0} : kFilesDisagree, report.text()};
}

CheckResult rewriteSignatureFiles(ComponentContext& context, const std::string& port) {
    (void)keepFilesOfLostSigning(context, port);  // its text is in the journal
    Report report;
    DeviceFailure failure;
    auto status = readStatus(context, port, failure);
    if (!status) return failed(report, failure);
    fs::path folder = context.folder.signatureFolder();
    // Each closed Z whose file is absent is written through keepZFile and counted; an existing
    // file is left as it is.
    auto records = readZRecords(context, port, status->serial, 1, status->openZ - 1, failure);
    if (!records) return failed(report, failure);
    int written = 0;
    for (const auto& z : *records) {
        std::error_code ec;
        if (fs::exists(folder / zFileNameOf(z), ec)) continue;
        if (!keepZFile(context, port, z, failure)) return failed(report, failure);
        ++written;
    }
    std::vector<std::string> missing;
    // Documents are looked for up to the open Z by their _b file alone; unparseable lines are
    // passed over.
    for (long long z = 1; z <= status->openZ; ++z) {
        auto signatures = readZSignatures(context, port, z, failure);
        if (!signatures) return failed(report, failure);
        for (const auto& text : *signatures) {
            auto line = parseSignatureLine(text);
            std::error_code ec;
            if (line && !fs::exists(folder / (documentFileStem(*line, z) + "_b.txt"), ec))
                missing.push_back(documentFileStem(*line, z));
        }
    }
    report.add("ΕΑΦΔΣΣ " + status->serial + ": γράφτηκαν " + std::to_string(written) + " αρχεία 'Z'");
    (void)reportWaitingFiles(context, report);
    if (missing.empty()) report.add("Τα αρχεία όλων των παραστατικών υπάρχουν");
    else
        report.add("Λείπουν τα αρχεία " + std::to_string(missing.size()) +
                   " παραστατικών (το κείμενό τους δεν φυλάσσεται στην ΕΑΦΔΣΣ): " + names(missing));
    // Waiting journal files are listed but leave the code alone; only missing document files give
    // kFilesDisagree.
    return CheckResult{missing.empty() ? std::int16_t{0} : kFilesDisagree, report.text()};
}

}  // namespace quon::component
