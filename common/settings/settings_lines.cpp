/*
 * Turns a settings file's bytes into lines, and logs the lines a reader could not use.
 * logUnusableLines keeps, for each file path, the problem list it last saw, so rereading an
 * unchanged file logs nothing.
 */
#include "common/settings/settings_lines.h"

#include <map>
#include <mutex>

#include "common/codec.h"
#include "common/log.h"
#include "common/text_file.h"

namespace quon {

std::vector<std::string> settingsLines(std::string_view bytes, SettingsText text) {
    const std::string_view rest = skipByteOrderMark(bytes);
    // Only a file with a byte-order mark is taken as UTF-8; unmarked bytes are split as they
    // stand.
    const bool marked = rest.size() != bytes.size();
    if (marked && text == SettingsText::Windows1253 && firstLackingWin1253(rest).empty())
        return splitLines(utf8ToWin1253(rest));
    return splitLines(rest);
}

Result<std::vector<std::string>> readSettingsLines(const std::filesystem::path& file, SettingsText text) {
    auto content = readFile(file);
    if (!content) return Result<std::vector<std::string>>::failure(content.error());
    return settingsLines(*content, text);
}

std::string unusableLine(const std::filesystem::path& file, std::size_t lineNumber, std::string_view why) {
    return file.string() + ", line " + std::to_string(lineNumber) + ": " + std::string(why);
}

void logUnusableLines(const std::filesystem::path& file, const std::vector<std::string>& problems) {
    // Readers may run beside each other (the component, a window's timer).
    static std::mutex guard;
    static std::map<std::string, std::vector<std::string>> told;
    {
        std::lock_guard lock(guard);
        auto [at, added] = told.try_emplace(file.string(), problems);
        // A first reading with no problems is stored but logs nothing. A changed list is logged
        // whole, and a list that changed to empty is stored, so the same problems coming back are
        // told again.
        if (!added && at->second == problems) return;
        at->second = problems;
        if (added && problems.empty()) return;
    }
    for (const std::string& problem : problems) logWarning(problem);
}

}  // namespace quon
