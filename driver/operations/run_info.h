#pragma once
// The run-environment text (ShowRunInfo): when and how the driver was called,
// its folders, this machine's memory and the free space of the program's
// file system. The menu shows it; command mode puts it on the clipboard.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/prompter.h"

namespace quon {

// Figures in KB; a figure the system did not give stays empty.
struct MemoryStatus {
    std::optional<std::int64_t> totalPhysical, totalVirtual, availablePhysical, availableVirtual;
};

// From the text of /proc/meminfo. Virtual memory is what programs can be
// given: physical memory and swap together.
MemoryStatus parseMeminfo(const std::string& text);
// /proc/meminfo, else sysinfo().
MemoryStatus readMemoryStatus();
// Bytes free to this user on the file system holding `path`.
std::optional<std::uint64_t> freeBytesOn(const std::filesystem::path& path);

// The pattern "#,###0,000": digits grouped by three, at least four digits.
std::string groupedDigits(std::uint64_t value);

struct RunInfoFigures {
    LocalTime now;
    std::string commandLine;  // Windows-1253, as stored at start
    std::filesystem::path appFolder, currentFolder;
    MemoryStatus memory;
    std::optional<std::uint64_t> freeBytes;
};

// The ten lines joined by CR LF (UTF-8), without a final line end.
std::string runInfoText(const RunInfoFigures& figures);
// The figures of this machine now.
RunInfoFigures gatherRunInfo(const IClock& clock, const std::string& commandLine,
                             const std::filesystem::path& appFolder, const std::filesystem::path& currentFolder);

// "clip": the text and a final CR LF go to `toClipboard` (when there is one);
// nothing is shown. Any other word shows it in a plain box, followed by the
// first line of the "Result" file of the current folder when there is one.
void ShowRunInfo(const std::string& word, const RunInfoFigures& figures, IPrompter& prompter, const std::string& title,
                 const std::function<void(const std::string&)>& toClipboard);

}  // namespace quon
