/*
 * Builds the engine's folder paths under <drive>/BBox and reads and builds job names by fixed
 * positions: 11 characters of serial, 6 of job code, 2 hexadecimal digits of printer index, then
 * anything after. parse cuts a name into those fields without checking it, laidOut checks the
 * layout, and the other tests look at the job code or the start of the name.
 */
#include "driver/engine/pickup/spool_folder.h"

#include <cctype>
#include <vector>

#include "common/number_text.h"

namespace quon {
namespace fs = std::filesystem;

fs::path bboxFolder(const fs::path& drive) { return drive / "BBox"; }
fs::path spoolFolder(const fs::path& drive) { return bboxFolder(drive) / "Spool"; }
fs::path bboxHistoryFolder(const fs::path& drive) { return bboxFolder(drive) / "History"; }
fs::path stagingFolder(const fs::path& drive) { return bboxFolder(drive) / "Staging"; }

namespace {
constexpr std::size_t kSerialLength = 11;
constexpr std::size_t kJobCodeLength = 6;
constexpr std::size_t kIndexLength = 2;
constexpr std::size_t kLaidOutLength = kSerialLength + kJobCodeLength + kIndexLength;

// The field at `at` of `length` characters, or what the name holds of it.
std::string field(const std::string& name, std::size_t at, std::size_t length) {
    // A name that ends inside a field gives the part it has, and one that ends before the field
    // gives an empty string: "web123" has serial "web123" and an empty job code.
    return at < name.size() ? name.substr(at, length) : std::string();
}
}  // namespace

JobName JobName::parse(const std::string& name) {
    JobName j;
    j.name = name;
    j.serial = field(name, 0, kSerialLength);
    j.jobCode = field(name, kSerialLength, kJobCodeLength);
    auto index = HexToInt(field(name, kSerialLength + kJobCodeLength, kIndexLength));
    // An index field HexToInt cannot read leaves printerIndex at 0.
    j.printerIndex = index ? static_cast<int>(*index) : 0;
    return j;
}

bool JobName::laidOut() const {
    // The length check keeps index[0] and index[1] inside the name.
    if (name.size() < kLaidOutLength) return false;
    const std::string index = field(name, kSerialLength + kJobCodeLength, kIndexLength);
    return std::isxdigit(static_cast<unsigned char>(index[0])) && std::isxdigit(static_cast<unsigned char>(index[1]));
}

std::string JobName::printerIndexField() const {
    return laidOut() ? field(name, kSerialLength + kJobCodeLength, kIndexLength) : Hex2(printerIndex);
}

std::optional<std::string> JobName::copyName(int k) const {
    if (!laidOut()) return std::nullopt;
    return serial + formatPattern(k, "######000000") + printerIndexField();
}

bool JobName::isCopy() const {
    // The first five code digits must be zeros and the last one 1 to 5, so "000010" from
    // newJobCode is not a copy.
    return jobCode.size() == 6 && jobCode.compare(0, 5, "00000") == 0 && jobCode[5] >= '1' && jobCode[5] <= '5';
}

bool JobName::isSpecial() const { return isCopy() || jobCode == kReissueCode; }

bool JobName::isWeb() const { return name.compare(0, 3, "web") == 0; }

bool JobName::isNoJob() const { return name.compare(0, 3, "res") == 0 || name.find(".tmp-") != std::string::npos; }

std::string newJobCode(const LocalTime& t) {
    const std::string code = formatHHMMSS(t);
    // At 00:00:07 the code would be "000007", which reads as a copy, so it becomes "000010".
    return code.compare(0, 5, "00000") == 0 ? std::string("000010") : code;
}

std::string makeJobName(const std::string& serial, std::string_view jobCode, int printerIndex,
                        std::string_view timeStamp, std::optional<int> piece) {
    std::string name = serial + std::string(jobCode) + Hex2(printerIndex) + std::string(timeStamp);
    if (piece) name += formatPattern(*piece, "00000");
    return name;
}

}  // namespace quon
