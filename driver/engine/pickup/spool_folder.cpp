#include "driver/engine/pickup/spool_folder.h"

#include <vector>

#include "common/number_text.h"

namespace quon {
namespace fs = std::filesystem;

fs::path bboxFolder(const fs::path& drive) { return drive / "BBox"; }
fs::path spoolFolder(const fs::path& drive) { return bboxFolder(drive) / "Spool"; }
fs::path bboxHistoryFolder(const fs::path& drive) { return bboxFolder(drive) / "History"; }

JobName JobName::parse(const std::string& name) {
    JobName j;
    j.name = name;
    j.serial = name.substr(0, 11);
    j.jobCode = name.size() > 11 ? name.substr(11, 6) : std::string();
    auto index = name.size() > 17 ? HexToInt(name.substr(17, 2)) : std::nullopt;
    j.printerIndex = index ? static_cast<int>(*index) : 0;
    return j;
}

bool JobName::isCopy() const {
    return jobCode.size() == 6 && jobCode.compare(0, 5, "00000") == 0 && jobCode[5] >= '1' && jobCode[5] <= '5';
}

bool JobName::isSpecial() const { return isCopy() || jobCode == kReissueCode; }

bool JobName::isWeb() const { return name.compare(0, 3, "web") == 0; }

std::string newJobCode(const LocalTime& t) {
    const std::string code = formatHHMMSS(t);
    return code.compare(0, 5, "00000") == 0 ? std::string("000010") : code;
}

std::string makeJobName(const std::string& serial, std::string_view jobCode, int printerIndex,
                        std::string_view timeStamp, std::optional<int> piece) {
    std::string name = serial + std::string(jobCode) + Hex2(printerIndex) + std::string(timeStamp);
    if (piece) name += formatPattern(*piece, "00000");
    return name;
}

std::vector<std::string> splitList(const std::string& text, char separator) {
    std::vector<std::string> items;
    if (text.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        items.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return items;
}

std::string historyFolderOf(const std::string& boxFiles) {
    std::string folder = boxFiles.substr(0, boxFiles.find(';'));
    if (folder.find('$') == std::string::npos) {
        folder += "History";
    } else {
        for (std::size_t at = folder.find('$'); at != std::string::npos; at = folder.find('$', at + 7))
            folder.replace(at, 1, "History");
    }
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace quon
