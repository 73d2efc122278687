/*
 * Reads and writes Param.ini through DriverParams. ReadParamFile walks the settings lines in file
 * order and dispatches each line on its first three characters. It keeps every value read before
 * the first flag or number it cannot parse, and collects lines with no known key as problems that
 * are logged and handed back. WriteParamFile rebuilds every line from a DriverParams in a fixed
 * order and passes the CRLF-joined text to replaceFile. The FTP keys depend on the "fin" source
 * list: they are read only after an FTP "fin" line, and written as fixed defaults when FileIn
 * holds no FTP source.
 */
#include "common/settings/param_file.h"

#include <optional>

#include "common/codec.h"
#include "common/number_text.h"
#include "common/settings/settings_lines.h"
#include "common/text_file.h"

namespace quon {

namespace {

// Flags are written as "1" or "0"; readFlag turns any nonzero whole number back into true, so
// these round-trip.
std::string flag(bool on) { return on ? "1" : "0"; }

Status badValue(const std::filesystem::path& path, std::size_t lineNumber, const std::string& key,
                const std::string& value) {
    // The value is the file's Windows-1253 text; the message is UTF-8.
    return Status::failure(path.string() + ", line " + std::to_string(lineNumber) + ", key \"" + win1253ToUtf8(key) +
                           "\": the value \"" + win1253ToUtf8(value) + "\" is not a number");
}

}  // namespace

// Only the port and the interval get non-blank defaults; every other field keeps its member
// initialiser. "05" gives FtpInterval_ 5 and keeps "05" as typed.
DriverParams DriverParams::windowDefaults() {
    DriverParams p;
    p.PortAsTyped = "com1";
    p.setFtpInterval("05");
    return p;
}

void DriverParams::setFtpInterval(const std::string& typed) {
    FtpIntervalAsTyped = typed;
    // A text that is not a whole number also gives 0 seconds while still being kept as typed, e.g.
    // "x5" keeps "x5" and gives 0.
    FtpInterval_ = typed.empty() ? 0 : static_cast<int>(parseWholeNumber(typed).value_or(0));
}

// Searches the whole list without regard to case, so "c:\in;Ftp:host" counts, while isFtpSource
// below checks only the first four characters of a single item.
bool hasFtpSource(const std::string& fin) { return lowerAscii(fin).find("ftp:") != std::string::npos; }

bool isFtpSource(std::string_view item) { return upperAscii(item.substr(0, 4)) == "FTP:"; }

namespace {

// An exact, case-sensitive match on three characters: "Com" or "COM" is no key.
bool isParamKey(std::string_view key) {
    static constexpr std::string_view kKeys[] = {"com", "fin", "sup", "dos", "AJE", "FSx", "Glo", "Elo",
                                                 "Sst", "Sen", "PrN", "Upr", "IdT", "Sep", "437", "BuP",
                                                 "BuZ", "BuD", "SiF", "SIN", "FTP", "FTI"};
    for (std::string_view k : kKeys)
        if (k == key) return true;
    return false;
}

}  // namespace

Status ReadParamFile(const std::filesystem::path& path, DriverParams& params, std::vector<std::string>* unusable) {
    auto lines = readSettingsLines(path);
    // Returned before done exists, so nothing is logged and `unusable` is left untouched when the
    // file cannot be read.
    if (!lines) return Status::failure(lines.error());

    std::vector<std::string> problems;
    // Every later return goes through done, so unusable lines found before a bad value are still
    // logged and handed to the caller.
    auto done = [&](Status status) {
        logUnusableLines(path, problems);
        if (unusable) *unusable = std::move(problems);
        return status;
    };

    // The latest "fin" value seen so far in the file, not the FileIn the caller passed in; it
    // gates the FTP and FTI keys below.
    std::string finSoFar;
    std::size_t lineNumber = 0;
    for (const std::string& raw : *lines) {
        ++lineNumber;
        const std::string line = trim(raw);
        // Checked before the blank-line and key tests, and on any line that starts with
        // "autostart" in any case. "AutoStart=no" still turns automatic start on.
        if (lowerAscii(line.substr(0, 9)) == "autostart") {
            params.Autostart_ = true;
            continue;
        }
        if (line.empty()) continue;
        // A line shorter than three characters yields a shorter key, which no table entry matches.
        const std::string key = line.substr(0, 3);
        if (!isParamKey(key)) {
            // Only the would-be key: the rest of a line may hold a password (an FTP source).
            problems.push_back(unusableLine(
                path, lineNumber, "\"" + win1253ToUtf8(key) + "\" is no key of the file; the line is ignored"));
            continue;
        }
        // Untrimmed after the key, so "com 1" gives " 1". Only FSx trims its value again.
        const std::string value = line.substr(3);

        auto readFlag = [&](bool& target) -> bool {
            auto n = parseWholeNumber(value);
            if (!n) return false;
            target = *n != 0;
            return true;
        };
        // A character code or interval left blank stands for 0 (no code, no interval).
        auto readNumberOrBlank = [&](int& target) -> bool {
            if (value.empty()) {
                target = 0;
                return true;
            }
            auto n = parseWholeNumber(value);
            if (!n) return false;
            target = static_cast<int>(*n);
            return true;
        };

        // Text keys always succeed; only the flag and number keys can set ok to false.
        bool ok = true;
        // One key a line reads as the file's table.
        // clang-format off
        if (key == "com") params.PortAsTyped = value;
        else if (key == "fin") params.FileIn = finSoFar = value;
        else if (key == "sup") ok = readFlag(params.SupressError_);
        else if (key == "dos") ok = readFlag(params.Dos_);
        else if (key == "AJE") {
            auto truth = parseTruth(value);
            ok = truth.has_value();
            if (ok) params.AbortJobOnError_ = *truth;
        }
        else if (key == "FSx") params.FileNameSuffix_ = trim(value);
        else if (key == "Glo") ok = readFlag(params.GetLogo_);
        else if (key == "Elo") ok = readFlag(params.Elot_);
        else if (key == "Sst") ok = readNumberOrBlank(params.SignStCh_);
        else if (key == "Sen") ok = readNumberOrBlank(params.SignEndCh_);
        else if (key == "PrN") params.OutPrnNet_ = value;
        else if (key == "Upr") ok = readFlag(params.UsePr_);
        else if (key == "IdT") params.IdTxt_ = value;
        else if (key == "Sep") params.TxtSeperator_ = value;
        else if (key == "437") ok = readFlag(params.Cnv2437_);
        else if (key == "BuP") params.BackupPath_ = value;
        else if (key == "BuZ") ok = readFlag(params.BackupCreateWZ_);
        else if (key == "BuD") ok = readFlag(params.BackupCreateDel_);
        else if (key == "SiF") params.SignFlag_ = value;
        else if (key == "SIN") {
            auto n = parseWholeNumber(value);
            ok = n.has_value();
            if (ok) params.SignLinesMode = static_cast<int>(*n);
        }
        else if (key == "FTP" && hasFtpSource(finSoFar)) ok = readFlag(params.FtpUse_);
        else if (key == "FTI" && hasFtpSource(finSoFar)) {
            // Assigns the seconds directly rather than through setFtpInterval, so the typed text
            // is replaced only when the value parses; a blank gives 0 and an empty typed text.
            ok = readNumberOrBlank(params.FtpInterval_);
            if (ok) params.FtpIntervalAsTyped = value;
        }

        // clang-format on
        if (!ok) return done(badValue(path, lineNumber, key, value));
    }
    return done(success());
}

Status WriteParamFile(const std::filesystem::path& path, const DriverParams& p) {
    // Decided from p.FileIn alone, unlike the read, which goes by the order of the lines.
    const bool ftp = hasFtpSource(p.FileIn);
    const std::string interval = p.FtpIntervalAsTyped.empty() ? formatPattern(p.FtpInterval_, "00")
                                                              : p.FtpIntervalAsTyped;
    // The "autostart" line, when set, goes between Glo and Elo, and nothing is written for it when
    // it is off.
    std::vector<std::string> lines = {
        "com" + p.PortAsTyped,
        "fin" + p.FileIn,
        "sup" + flag(p.SupressError_),
        "dos" + flag(p.Dos_),
        "AJE" + flag(p.AbortJobOnError_),
        "FSx" + p.FileNameSuffix_,
        "Glo" + flag(p.GetLogo_),
    };
    if (p.Autostart_) lines.emplace_back("autostart");
    for (std::string line :
         {"Elo" + flag(p.Elot_), "Sst" + std::to_string(p.SignStCh_), "Sen" + std::to_string(p.SignEndCh_),
          "PrN" + p.OutPrnNet_, "Upr" + flag(p.UsePr_), "IdT" + p.IdTxt_, "Sep" + p.TxtSeperator_,
          "437" + flag(p.Cnv2437_), "BuP" + p.BackupPath_, "BuZ" + flag(p.BackupCreateWZ_),
          "BuD" + flag(p.BackupCreateDel_), "SiF" + p.SignFlag_, "SIN" + std::to_string(p.SignLinesMode),
          "FTP" + (ftp ? flag(p.FtpUse_) : std::string("0")), "FTI" + (ftp ? interval : std::string("5"))})
        lines.push_back(std::move(line));
    return replaceFile(path, joinCrLf(lines));
}

}  // namespace quon
