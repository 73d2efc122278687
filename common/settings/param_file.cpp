#include "common/settings/param_file.h"

#include <optional>

#include "common/codec.h"
#include "common/number_text.h"
#include "common/text_file.h"

namespace quon {

namespace {

std::string flag(bool on) { return on ? "1" : "0"; }

Status badValue(const std::filesystem::path& path, std::size_t lineNumber, const std::string& key,
                const std::string& value) {
    // The value is the file's Windows-1253 text; the message is UTF-8.
    return Status::failure(path.string() + ", line " + std::to_string(lineNumber) + ", key \"" +
                           win1253ToUtf8(key) + "\": the value \"" + win1253ToUtf8(value) + "\" is not a number");
}

}  // namespace

DriverParams DriverParams::windowDefaults() {
    DriverParams p;
    p.com = "com1";
    p.Sst = "00";
    p.Sen = "00";
    p.FTI = "05";
    return p;
}

bool hasFtpSource(const std::string& fin) { return lowerAscii(fin).find("ftp:") != std::string::npos; }

int numericValue(const std::string& text) {
    auto n = parseWholeNumber(text);
    return n ? static_cast<int>(*n) : 0;
}

Status ReadParamFile(const std::filesystem::path& path, DriverParams& params) {
    auto lines = readLines(path);
    if (!lines) return Status::failure(lines.error());

    std::string finSoFar;
    std::size_t lineNumber = 0;
    for (const std::string& raw : *lines) {
        ++lineNumber;
        const std::string line = trim(raw);
        if (lowerAscii(line.substr(0, 9)) == "autostart") params.autostart = true;
        if (line.size() < 3) continue;
        const std::string key = line.substr(0, 3);
        const std::string value = line.substr(3);

        auto readFlag = [&](bool& target) -> bool {
            auto n = parseWholeNumber(value);
            if (!n) return false;
            target = *n != 0;
            return true;
        };
        // A character code or interval left blank stands for 0 (no code,
        // no interval); it is kept blank so that the file reads back as written.
        auto readNumberText = [&](std::string& target) -> bool {
            if (!value.empty() && !parseWholeNumber(value)) return false;
            target = value;
            return true;
        };

        bool ok = true;
        if (key == "com") params.com = value;
        else if (key == "fin") params.fin = finSoFar = value;
        else if (key == "sup") ok = readFlag(params.sup);
        else if (key == "dos") ok = readFlag(params.dos);
        else if (key == "AJE") {
            auto truth = parseTruth(value);
            ok = truth.has_value();
            if (ok) params.AJE = *truth;
        }
        else if (key == "FSx") params.FSx = trim(value);
        else if (key == "Glo") ok = readFlag(params.Glo);
        else if (key == "Elo") ok = readFlag(params.Elo);
        else if (key == "Sst") ok = readNumberText(params.Sst);
        else if (key == "Sen") ok = readNumberText(params.Sen);
        else if (key == "PrN") params.PrN = value;
        else if (key == "Upr") ok = readFlag(params.Upr);
        else if (key == "IdT") params.IdT = value;
        else if (key == "Sep") params.Sep = value;
        else if (key == "437") ok = readFlag(params.cnv437);
        else if (key == "BuP") params.BuP = value;
        else if (key == "BuZ") ok = readFlag(params.BuZ);
        else if (key == "BuD") ok = readFlag(params.BuD);
        else if (key == "SiF") params.SiF = value;
        else if (key == "SIN") {
            auto n = parseWholeNumber(value);
            ok = n.has_value();
            if (ok) params.SIN = static_cast<int>(*n);
        }
        else if (key == "FTP" && hasFtpSource(finSoFar)) ok = readFlag(params.FTP);
        else if (key == "FTI" && hasFtpSource(finSoFar)) ok = readNumberText(params.FTI);

        if (!ok) return badValue(path, lineNumber, key, value);
    }
    return success();
}

Status WriteParamFile(const std::filesystem::path& path, const DriverParams& p) {
    const bool ftp = hasFtpSource(p.fin);
    std::vector<std::string> lines = {
        "com" + p.com, "fin" + p.fin, "sup" + flag(p.sup), "dos" + flag(p.dos), "AJE" + flag(p.AJE),
        "FSx" + p.FSx, "Glo" + flag(p.Glo),
    };
    if (p.autostart) lines.emplace_back("autostart");
    for (std::string line : {"Elo" + flag(p.Elo), "Sst" + p.Sst, "Sen" + p.Sen, "PrN" + p.PrN, "Upr" + flag(p.Upr),
                             "IdT" + p.IdT, "Sep" + p.Sep, "437" + flag(p.cnv437), "BuP" + p.BuP,
                             "BuZ" + flag(p.BuZ), "BuD" + flag(p.BuD), "SiF" + p.SiF, "SIN" + std::to_string(p.SIN),
                             "FTP" + (ftp ? flag(p.FTP) : std::string("0")), "FTI" + (ftp ? p.FTI : std::string("5"))})
        lines.push_back(std::move(line));
    return replaceFile(path, joinCrLf(lines));
}

}  // namespace quon
