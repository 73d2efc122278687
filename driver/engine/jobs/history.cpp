/*
 * Builds history file names from a signature's serial and counter, writes a signed document's copy
 * and its "B" signature file, and finds an identical document signed earlier the same day.
 * writeHistoryFiles starts the FTP copy register before it copies, so the register's first counter
 * already covers this copy. The day search lists the folder once and indexes the names by serial
 * plus eight-digit counter. It then walks the counters from nTotalSigns downward and compares each
 * candidate through WantedDocument, which reads the sought document only once.
 */
#include "driver/engine/jobs/history.h"

#include <map>
#include <optional>

#include "common/number_text.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "common/wildcard.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
// A signature file shorter than this counts as no signature, both in checkIfFileIsSame and in the
// day search.
constexpr std::size_t kSignatureLength = 77;
}  // namespace

std::string historyCounter(const std::string& signature) {
    // Positions 47-54 counted from 1 are substr(46, 8), so a text of 53 characters yields an empty
    // counter.
    return signature.size() >= 54 ? signature.substr(46, 8) : std::string();
}

std::string historySerial(const std::string& signature) {
    // A text shorter than 11 characters is taken whole as the serial.
    return signature.size() >= 11 ? signature.substr(signature.size() - 11) : signature;
}

std::string historyDocumentName(const std::string& signature, const std::string& printerIndex) {
    return historySerial(signature) + historyCounter(signature) + printerIndex;
}

Status writeHistoryFiles(const HistoryPlace& place, const std::string& signature, const std::string& qrData,
                         const std::string& printerIndex, const fs::path& spoolFile) {
    const std::string name = historyDocumentName(signature, printerIndex);
    // A register that cannot be started only leaves this copy to be read as
    // one kept before there was a register.
    (void)startFtpCopyRegister(place, signature);
    // The copy goes first and its "B" file after it, so a copy whose signature file was never
    // written is not lent by the checks below.
    if (Status copied = copyPrivateFile(spoolFile, place.folder / name); !copied) return copied;
    return replacePrivateFile(place.folder / ("B" + name), signature + std::string(kCrLf) + qrData);
}

bool Fc(const fs::path& file1, const fs::path& file2) {
    std::error_code ec1, ec2;
    // Sizes are compared first. A differing or unreadable size answers false without opening
    // either file.
    if (fs::file_size(file1, ec1) != fs::file_size(file2, ec2) || ec1 || ec2) return false;
    PieceReader a(file1), b(file2);
    if (!a.isOpen() || !b.isOpen()) return false;
    std::string pa, pb;
    for (;;) {
        bool moreA = a.next(pa), moreB = b.next(pb);
        if (moreA != moreB || pa != pb) return false;
        // Both readers must stop together and without a read error, so a failed read counts as a
        // different file.
        if (!moreA) return a.error().empty() && b.error().empty();
    }
}

bool checkIfFileIsSame(const fs::path& historyFolder, const std::string& sFilename, const fs::path& fileToSign) {
    if (!Fc(historyFolder / sFilename, fileToSign)) return false;
    std::error_code ec;
    auto size = fs::file_size(historyFolder / ("B" + sFilename), ec);
    return !ec && size >= kSignatureLength;
}

namespace {
// The document looked for, read once rather than once a candidate: its size,
// and its bytes when they fit in a piece (a larger one is compared piece by
// piece with each candidate of its size, never held whole).
struct WantedDocument {
    // When the size cannot be read, known stays false and sameAs rejects every candidate.
    explicit WantedDocument(const fs::path& document) : file(document) {
        std::error_code ec;
        size = fs::file_size(document, ec);
        if (ec) return;
        known = true;
        // A document larger than one piece keeps no bytes, and each candidate of its size is
        // compared by Fc instead.
        if (size > kPieceSize) return;
        PieceReader reader(document);
        std::string piece;
        std::string whole;
        while (reader.next(piece)) whole += piece;
        // The bytes are kept only when the read is whole and matches the size seen; otherwise the
        // comparison falls back to Fc.
        if (reader.isOpen() && reader.error().empty() && whole.size() == size) bytes = std::move(whole);
    }

    // The same as Fc(candidate, file).
    bool sameAs(const fs::path& candidate) const {
        if (!known) return false;
        std::error_code ec;
        if (fs::file_size(candidate, ec) != size || ec) return false;
        if (!bytes) return Fc(candidate, file);
        PieceReader reader(candidate);
        if (!reader.isOpen()) return false;
        std::string piece;
        std::size_t at = 0;
        while (reader.next(piece)) {
            // The room left is checked before compare, so a candidate that grew after its size was
            // read is rejected, not read past the end.
            if (piece.size() > bytes->size() - at || bytes->compare(at, piece.size(), piece) != 0) return false;
            at += piece.size();
        }
        // The test at == size rejects a candidate that reads shorter than its size.
        return reader.error().empty() && at == bytes->size();
    }

    // The reference must outlive the object; here it is the caller's fileToSign.
    const fs::path& file;
    std::uintmax_t size = 0;
    bool known = false;
    std::optional<std::string> bytes;
};
}  // namespace

std::string checkIfFileIsInDayHistorySerialNum(const fs::path& historyFolder, const std::string& serialNum,
                                               const fs::path& fileToSign, std::int64_t nDaySigns,
                                               std::int64_t nTotalSigns,
                                               const std::function<void(std::int64_t, std::int64_t)>& progress) {
    // With no serial or no signatures today, nothing is searched.
    if (serialNum.empty() || nDaySigns <= 0) return {};
    // One listing of the folder, not one per signature of the day.
    std::multimap<std::string, std::string> byPrefix;
    // Names too short to hold serial plus counter are skipped. The value keeps the full name,
    // printer index included.
    for (const std::string& name : listFiles(historyFolder, serialNum + "*"))
        if (name.size() >= serialNum.size() + 8) byPrefix.emplace(name.substr(0, serialNum.size() + 8), name);

    const WantedDocument wanted(fileToSign);
    for (std::int64_t i = 1; i <= nDaySigns; ++i) {
        if (progress) progress(i, nDaySigns);
        // Newest first: with nTotalSigns 120 and nDaySigns 3, the prefixes end in 00000120,
        // 00000119 and 00000118.
        const std::string prefix = serialNum + formatPattern(nTotalSigns - i + 1, "00000000");
        auto [first, last] = byPrefix.equal_range(prefix);
        for (auto it = first; it != last; ++it) {
            // checkIfFileIsSame, with the document read once.
            if (!wanted.sameAs(historyFolder / it->second)) continue;
            std::error_code ec;
            const auto size = fs::file_size(historyFolder / ("B" + it->second), ec);
            // A match whose "B" file is too short is passed over, and the search goes on to the
            // next candidate.
            if (!ec && size >= kSignatureLength) return ReadWholeFile(historyFolder / ("B" + it->second));
        }
    }
    return {};
}

}  // namespace quon
