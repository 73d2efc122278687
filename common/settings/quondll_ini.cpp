#include "common/settings/quondll_ini.h"

#include "common/number_text.h"
#include "common/settings/settings_lines.h"
#include "common/text_file.h"

namespace quon {

Result<std::string> readSignatureFolderLine(const std::filesystem::path& iniPath) {
    // The folder is a path as the file system names it.
    auto lines = readSettingsLines(iniPath, SettingsText::FileSystem);
    if (!lines) return Result<std::string>::failure(lines.error());
    if (lines->empty()) return std::string();
    std::string first = trim((*lines)[0]);
    if (first.find('[') == std::string::npos) return first;
    return lines->size() > 1 ? trim((*lines)[1]) : std::string();
}

Status writeSignatureFolderLine(const std::filesystem::path& iniPath, const std::string& folder) {
    // A folder with "[" in its name would read as a section header and be
    // lost, one that begins with a byte-order mark would lose it: either goes
    // on the second line, under a header of its own.
    const bool ownLine = folder.find('[') == std::string::npos && !folder.starts_with(kUtf8ByteOrderMark);
    const std::string header = ownLine ? "" : "[quondll]" + std::string(kCrLf);
    return replaceFile(iniPath, header + folder + std::string(kCrLf));
}

}  // namespace quon
