#include "driver/engine/jobs/history.h"

#include <map>

#include "common/number_text.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "common/wildcard.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
constexpr std::size_t kSignatureLength = 77;
}

std::string historyDocumentName(const std::string& signature, const std::string& printerIndex) {
    const std::string serial = signature.size() >= 11 ? signature.substr(signature.size() - 11) : signature;
    const std::string counter = signature.size() >= 54 ? signature.substr(46, 8) : std::string();
    return serial + counter + printerIndex;
}

Status writeHistoryFiles(const fs::path& historyFolder, const std::string& signature, const std::string& qrData,
                         const std::string& printerIndex, const fs::path& spoolFile) {
    const std::string name = historyDocumentName(signature, printerIndex);
    if (Status copied = copyPrivateFile(spoolFile, historyFolder / name); !copied) return copied;
    return replacePrivateFile(historyFolder / ("B" + name), signature + std::string(kCrLf) + qrData);
}

bool Fc(const fs::path& file1, const fs::path& file2) {
    std::error_code ec1, ec2;
    if (fs::file_size(file1, ec1) != fs::file_size(file2, ec2) || ec1 || ec2) return false;
    PieceReader a(file1), b(file2);
    if (!a.isOpen() || !b.isOpen()) return false;
    std::string pa, pb;
    for (;;) {
        bool moreA = a.next(pa), moreB = b.next(pb);
        if (moreA != moreB || pa != pb) return false;
        if (!moreA) return a.error().empty() && b.error().empty();
    }
}

bool checkIfFileIsSame(const fs::path& historyFolder, const std::string& sFilename, const fs::path& fileToSign) {
    if (!Fc(historyFolder / sFilename, fileToSign)) return false;
    std::error_code ec;
    auto size = fs::file_size(historyFolder / ("B" + sFilename), ec);
    return !ec && size >= kSignatureLength;
}

std::string checkIfFileIsInDayHistorySerialNum(const fs::path& historyFolder, const std::string& serialNum,
                                               const fs::path& fileToSign, std::int64_t nDaySigns,
                                               std::int64_t nTotalSigns,
                                               const std::function<void(std::int64_t, std::int64_t)>& progress) {
    if (serialNum.empty() || nDaySigns <= 0) return {};
    // One listing of the folder, not one per signature of the day.
    std::multimap<std::string, std::string> byPrefix;
    for (const std::string& name : listFiles(historyFolder, serialNum + "*"))
        if (name.size() >= serialNum.size() + 8) byPrefix.emplace(name.substr(0, serialNum.size() + 8), name);

    for (std::int64_t i = 1; i <= nDaySigns; ++i) {
        if (progress) progress(i, nDaySigns);
        const std::string prefix = serialNum + formatPattern(nTotalSigns - i + 1, "00000000");
        auto [first, last] = byPrefix.equal_range(prefix);
        for (auto it = first; it != last; ++it) {
            if (checkIfFileIsSame(historyFolder, it->second, fileToSign))
                return ReadWholeFile(historyFolder / ("B" + it->second));
        }
    }
    return {};
}

}  // namespace quon
