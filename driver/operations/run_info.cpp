/*
 * Builds and shows the run-environment text. Memory comes from /proc/meminfo, or from sysinfo()
 * when that file gives nothing, and free disk space comes from statvfs on the program's folder.
 * gatherRunInfo collects these figures once, and runInfoText formats them into ten CR LF lines.
 * ShowRunInfo either hands the text to the clipboard or shows it with the first line of "Result".
 */
#include "driver/operations/run_info.h"

#include <cstdio>
#include <map>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include "common/codec.h"
#include "common/text_file.h"
#include "driver/operations/operation_texts.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
// Each line "Name:   1234 kB" gives Name → 1234, and the trailing unit is ignored. Lines without a
// colon and a number are skipped, and a repeated name keeps its last value.
std::map<std::string, std::int64_t> meminfoFields(const std::string& text) {
    std::map<std::string, std::int64_t> fields;
    for (const std::string& line : splitLines(text)) {
        char name[64];
        long long kb = 0;
        if (std::sscanf(line.c_str(), "%63[^:]: %lld", name, &kb) == 2) fields[name] = kb;
    }
    return fields;
}

std::string figure(const std::optional<std::int64_t>& kb) { return kb ? std::to_string(*kb) : std::string(); }

std::string twoDigits(int n) {
    char buffer[8];
    // The `% 100` keeps two digits so the buffer always fits: 7 gives "07" and 2024 gives "24".
    std::snprintf(buffer, sizeof buffer, "%02d", n % 100);
    return buffer;
}
}  // namespace

MemoryStatus parseMeminfo(const std::string& text) {
    auto fields = meminfoFields(text);
    auto get = [&](const char* name) -> std::optional<std::int64_t> {
        auto it = fields.find(name);
        return it == fields.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
    };
    MemoryStatus m;
    m.totalPhysical = get("MemTotal");
    m.availablePhysical = get("MemAvailable");
    // The sum is used only when all three fields are present; e.g. MemFree 100, Buffers 20 and
    // Cached 300 give 420.
    if (!m.availablePhysical) {  // kernels before 3.14
        auto free = get("MemFree"), buffers = get("Buffers"), cached = get("Cached");
        if (free && buffers && cached) m.availablePhysical = *free + *buffers + *cached;
    }
    auto swapTotal = get("SwapTotal"), swapFree = get("SwapFree");
    // A virtual figure stays empty unless both of its parts are known.
    if (m.totalPhysical && swapTotal) m.totalVirtual = *m.totalPhysical + *swapTotal;
    if (m.availablePhysical && swapFree) m.availableVirtual = *m.availablePhysical + *swapFree;
    return m;
}

MemoryStatus readMemoryStatus() {
    // An unreadable or empty /proc/meminfo falls through to sysinfo().
    if (auto text = readFile("/proc/meminfo"); text && !text->empty()) return parseMeminfo(*text);
    MemoryStatus m;
    struct sysinfo info {};
    // If sysinfo() fails, every figure stays empty.
    if (sysinfo(&info) != 0) return m;
    // sysinfo counts in units of mem_unit bytes; e.g. totalram 2,000,000 with mem_unit 4096 gives
    // 8,000,000 KB.
    const auto kb = [&](unsigned long amount) { return static_cast<std::int64_t>(amount) * info.mem_unit / 1024; };
    m.totalPhysical = kb(info.totalram);
    m.availablePhysical = kb(info.freeram + info.bufferram);
    m.totalVirtual = *m.totalPhysical + kb(info.totalswap);
    m.availableVirtual = *m.availablePhysical + kb(info.freeswap);
    return m;
}

std::optional<std::uint64_t> freeBytesOn(const fs::path& path) {
    struct statvfs fsInfo {};
    if (statvfs(path.c_str(), &fsInfo) != 0) return std::nullopt;
    // f_bavail counts the blocks an unprivileged user may use, each f_frsize bytes.
    return static_cast<std::uint64_t>(fsInfo.f_bavail) * fsInfo.f_frsize;
}

std::string groupedDigits(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Short values are padded to four digits first, so 5 becomes "0005" and then "0,005".
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits left after it, e.g.
        // 1234567 gives "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string runInfoText(const RunInfoFigures& f) {
    const std::string app = f.appFolder.string();
    const std::string date = twoDigits(f.now.day) + "/" + twoDigits(f.now.month) + "/" + std::to_string(f.now.year);
    const std::string time = twoDigits(f.now.hour) + ":" + twoDigits(f.now.minute) + ":" + twoDigits(f.now.second);
    const std::string lines[] = {
        texts::kRunCalledOn + date + texts::kRunAt + time,
        texts::kRunArguments,
        "[" + win1253ToUtf8(f.commandLine) + "]",
        texts::kRunPath + app,
        texts::kRunCurrentPath + f.currentFolder.string(),
        texts::kRunTotalPhysical + figure(f.memory.totalPhysical),
        texts::kRunTotalVirtual + figure(f.memory.totalVirtual),
        texts::kRunAvailablePhysical + figure(f.memory.availablePhysical),
        texts::kRunAvailableVirtual + figure(f.memory.availableVirtual),
        texts::kRunSpaceOn + app.substr(0, 1) + texts::kRunSpaceBytes +
            (f.freeBytes ? groupedDigits(*f.freeBytes) : std::string()),
    };
    std::string text;
    // Lines are joined by CR LF, with none after the last.
    for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

RunInfoFigures gatherRunInfo(const IClock& clock, const std::string& commandLine, const fs::path& appFolder,
                             const fs::path& currentFolder) {
    return {clock.now(), commandLine, appFolder, currentFolder, readMemoryStatus(), freeBytesOn(appFolder)};
}

void ShowRunInfo(const std::string& word, const RunInfoFigures& figures, IPrompter& prompter, const std::string& title,
                 const std::function<void(const std::string&)>& toClipboard) {
    std::string text = runInfoText(figures);
    if (word == "clip") {
        if (toClipboard) toClipboard(text + "\r\n");
        return;
    }
    // The "Result" line is added only when the file can be read; an empty file adds the label
    // alone.
    if (auto lines = readLines(figures.currentFolder / "Result"); lines) {
        text += std::string("\r\r") + texts::kRunLastResult +
                (lines->empty() ? std::string() : win1253ToUtf8((*lines)[0]));
    }
    prompter.message({text, MsgIcon::None, title});
}

}  // namespace quon
