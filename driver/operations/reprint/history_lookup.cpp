#include "driver/operations/reprint/history_lookup.h"

#include "common/number_text.h"
#include "common/wildcard.h"

namespace quon {

namespace {

constexpr std::size_t kCounterLength = 8;

bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<HistoryCopy> lastOf(const std::filesystem::path& folder, const std::string& serial,
                                  const std::string& pattern) {
    std::optional<HistoryCopy> last;
    for (const std::string& name : listFiles(folder, pattern))
        if (auto copy = readHistoryCopyName(name, serial)) last = copy;
    return last;
}

}  // namespace

std::optional<HistoryCopy> readHistoryCopyName(std::string_view name, std::string_view serial) {
    if (name.size() < serial.size() + kCounterLength) return std::nullopt;
    if (lowerAscii(name.substr(0, serial.size())) != lowerAscii(serial)) return std::nullopt;
    if (!allDigits(name.substr(serial.size(), kCounterLength))) return std::nullopt;
    const std::string_view suffix = name.substr(serial.size() + kCounterLength);
    HistoryCopy copy{std::string(name), std::nullopt};
    if (suffix.empty()) return copy;
    if (suffix.size() == 2) {
        auto index = HexToInt(suffix);
        if (!index) return std::nullopt;
        copy.index = static_cast<int>(*index);
        return copy;
    }
    if (!allDigits(suffix) || suffix.size() > 9) return std::nullopt;
    copy.index = static_cast<int>(*parseWholeNumber(suffix));
    return copy;
}

std::optional<HistoryCopy> lastHistoryCopy(const std::filesystem::path& historyFolder, const std::string& serial) {
    if (serial.empty()) return std::nullopt;
    return lastOf(historyFolder, serial, serial + "*");
}

std::optional<HistoryCopy> historyCopyOf(const std::filesystem::path& historyFolder, const std::string& serial,
                                         const std::string& counter) {
    if (serial.empty() || counter.size() != kCounterLength || !allDigits(counter)) return std::nullopt;
    return lastOf(historyFolder, serial, serial + counter + "*");
}

}  // namespace quon
