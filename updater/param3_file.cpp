#include "updater/param3_file.h"

#include <limits>
#include <vector>

#include "common/number_text.h"
#include "common/settings/settings_lines.h"
#include "common/text_file.h"

namespace quon::updater {
namespace fs = std::filesystem;

namespace {

// The value after `key` in `line`: the one character after the key (normally
// "=") is skipped whatever it is.
std::optional<std::string> valueOf(const std::string& line, std::string_view key) {
    std::size_t at = line.find(key);
    if (at == std::string::npos) return std::nullopt;
    std::size_t start = at + key.size() + 1;
    return start < line.size() ? line.substr(start) : std::string();
}

std::optional<std::int16_t> parseShort(std::string_view text) {
    auto value = parseWholeNumber(text);
    if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
        *value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(*value);
}

clsProp& sharedProp() {
    static clsProp prop;
    return prop;
}

}  // namespace

clsProp loadParam3(const fs::path& folder) {
    clsProp prop;
    auto lines = readSettingsLines(folder / kParam3FileName);
    if (!lines) return prop;
    for (const std::string& line : *lines) {
        if (auto v = valueOf(line, "[autoStart]"))
            if (auto truth = parseTruth(*v)) prop.autoStart = *truth;
        if (auto v = valueOf(line, "[verbose]"))
            if (auto truth = parseTruth(*v)) prop.verbose = *truth;
        if (auto v = valueOf(line, "[supresserror]"))
            if (auto truth = parseTruth(*v)) prop.supresserror = *truth;
        if (auto v = valueOf(line, "[boxSN]")) prop.boxSN = replaceAll(*v, "~", "\r\n");
        if (auto v = valueOf(line, "[svrlt]"))
            if (auto latency = parseShort(replaceAll(*v, "~", "\r\n"))) prop.svrLat = *latency;
    }
    return prop;
}

bool saveParam3(const fs::path& folder, const clsProp& prop) {
    std::vector<std::string> lines = {
        "[autoStart]=" + truthWord(prop.autoStart),
        "[verbose]=" + truthWord(prop.verbose),
        "[supresserror]=" + truthWord(prop.supresserror),
        // A line break can only be stored as "~": written raw it would cut the line.
        "[boxSN]=" + replaceAll(prop.boxSN, "\r\n", "~"),
        "[svrlt]=" + std::to_string(prop.svrLat),
    };
    return replaceFile(folder / kParam3TempName, joinCrLf(lines)).ok();
}

bool installParam3(const fs::path& folder) {
    // A rename replaces the old file in one step, so no moment exists in which
    // Param3.ini is missing or half copied.
    return renameOver(folder / kParam3TempName, folder / kParam3FileName).ok();
}

const clsProp& GetProp() { return sharedProp(); }

void SetProp(clsProp prop) { sharedProp() = std::move(prop); }

}  // namespace quon::updater
