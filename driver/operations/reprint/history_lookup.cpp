/*
 * Decides which history copies belong to a device and which printer index each name's suffix
 * holds. twoDigitSuffixes gathers the "fin" sources and the FTP copy register once per lookup.
 * readHistoryCopyName uses that to read each file name, and lastOf keeps the last name that
 * parses, in listing order. lastHistoryCopy and historyCopyOf differ only in the wildcard they
 * list with: the serial alone, or the serial followed by an exact 8-digit counter.
 */
#include "driver/operations/reprint/history_lookup.h"

#include "common/number_text.h"
#include "common/settings/param_file.h"
#include "common/wildcard.h"
#include "driver/engine/jobs/ftp_copy_register.h"

namespace quon {

namespace {

constexpr std::size_t kCounterLength = 8;

// Also true for empty text; the callers check lengths first.
bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Negative indexes and indexes past the end of "fin" are simply not FTP sources.
bool ftpSourceAt(const std::vector<std::string>& sources, long long position) {
    return position >= 0 && static_cast<std::size_t>(position) < sources.size() &&
           isFtpSource(sources[static_cast<std::size_t>(position)]);
}

std::optional<HistoryCopy> lastOf(const HistoryPlace& history, const std::string& serial, const std::string& pattern,
                                  const std::string& fileIn) {
    const TwoDigitSuffixes suffixes = twoDigitSuffixes(history, serial, fileIn);
    std::optional<HistoryCopy> last;
    // Names that do not parse are skipped, and each later match overwrites the one before, so the
    // order of listFiles decides the result.
    for (const std::string& name : listFiles(history.folder, pattern))
        if (auto copy = readHistoryCopyName(name, serial, suffixes)) last = copy;
    return last;
}

}  // namespace

bool TwoDigitSuffixes::decimal(std::string_view name, std::string_view counter, std::string_view suffix) const {
    // A name the register lists is decimal at once. An unlisted copy whose counter is at or past
    // registeredFrom is hexadecimal. Only older copies compare the two readings against "fin": for
    // suffix "12", if item 12 is an FTP source and item 18 (hexadecimal 12) is not, the suffix is
    // decimal.
    if (ftpCopies.contains(lowerAscii(name))) return true;
    // Every FTP copy since the register began is in it.
    if (!registeredFrom.empty() && counter >= registeredFrom) return false;
    // Only ever reached with a two-digit suffix, which both parsers read.
    return ftpSourceAt(sources, *parseWholeNumber(suffix)) && !ftpSourceAt(sources, *HexToInt(suffix));
}

TwoDigitSuffixes twoDigitSuffixes(const HistoryPlace& history, const std::string& serial, const std::string& fileIn) {
    TwoDigitSuffixes suffixes;
    suffixes.sources = splitList(fileIn);
    FtpCopyRegister reg = readFtpCopyRegister(history, serial);
    suffixes.registeredFrom = reg.from;
    for (const std::string& name : reg.names) {
        suffixes.ftpCopies.insert(lowerAscii(name));
        // A register whose first line is lost answers from its first copy on.
        if (name.size() < serial.size() + kCounterLength) continue;
        const std::string counter = name.substr(serial.size(), kCounterLength);
        // registeredFrom drops to the smallest all-digit counter among the listed names: a start
        // of "00000120" and a listed name with "00000105" give "00000105".
        if (allDigits(counter) && (suffixes.registeredFrom.empty() || counter < suffixes.registeredFrom))
            suffixes.registeredFrom = counter;
    }
    return suffixes;
}

std::optional<HistoryCopy> readHistoryCopyName(std::string_view name, std::string_view serial,
                                               const TwoDigitSuffixes& suffixes) {
    // The serial is matched ignoring case, and exactly 8 digits must follow it.
    if (name.size() < serial.size() + kCounterLength) return std::nullopt;
    if (lowerAscii(name.substr(0, serial.size())) != lowerAscii(serial)) return std::nullopt;
    const std::string_view counter = name.substr(serial.size(), kCounterLength);
    if (!allDigits(counter)) return std::nullopt;
    const std::string_view suffix = name.substr(serial.size() + kCounterLength);
    HistoryCopy copy{std::string(name), std::nullopt};
    // With no suffix, the name is a command-line copy and has no index.
    if (suffix.empty()) return copy;
    // Two characters are read as hexadecimal unless they are two digits that decimal() accepts.
    // "1A" gives 26, and "12" gives 18, or 12 through the decimal path below.
    if (suffix.size() == 2 && !(allDigits(suffix) && suffixes.decimal(name, counter, suffix))) {
        auto index = HexToInt(suffix);
        if (!index) return std::nullopt;
        copy.index = static_cast<int>(*index);
        return copy;
    }
    // Other suffixes must be 1 to 9 digits so the value fits an int. "3" gives index 3, while
    // "1A3" or a 10-digit suffix is no copy.
    if (!allDigits(suffix) || suffix.size() > 9) return std::nullopt;
    copy.index = static_cast<int>(*parseWholeNumber(suffix));
    return copy;
}

std::optional<HistoryCopy> lastHistoryCopy(const HistoryPlace& history, const std::string& serial,
                                           const std::string& fileIn) {
    // An empty serial would make the pattern "*" and match every file, so nothing is returned
    // instead.
    if (serial.empty()) return std::nullopt;
    return lastOf(history, serial, serial + "*", fileIn);
}

std::optional<HistoryCopy> historyCopyOf(const HistoryPlace& history, const std::string& serial,
                                         const std::string& counter, const std::string& fileIn) {
    // The counter must be exactly 8 digits, like "00000042"; the last of that counter's copies is
    // taken.
    if (serial.empty() || counter.size() != kCounterLength || !allDigits(counter)) return std::nullopt;
    return lastOf(history, serial, serial + counter + "*", fileIn);
}

}  // namespace quon
