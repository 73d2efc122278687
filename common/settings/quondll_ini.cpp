#include "common/settings/quondll_ini.h"

#include "common/number_text.h"
#include "common/text_file.h"

namespace quon {

Result<std::string> readSignatureFolderLine(const std::filesystem::path& iniPath) {
    auto lines = readLines(iniPath);
    if (!lines) return Result<std::string>::failure(lines.error());
    if (lines->empty()) return std::string();
    std::string first = trim((*lines)[0]);
    if (first.find('[') == std::string::npos) return first;
    return lines->size() > 1 ? trim((*lines)[1]) : std::string();
}

Status writeSignatureFolderLine(const std::filesystem::path& iniPath, const std::string& folder) {
    // A folder with "[" in its name would read as a section header and be
    // lost: it goes on the second line, under a header of its own.
    const std::string header = folder.find('[') == std::string::npos ? "" : "[quondll]" + std::string(kCrLf);
    return replaceFile(iniPath, header + folder + std::string(kCrLf));
}

}  // namespace quon
