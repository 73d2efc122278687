#pragma once
// The lines of a settings file as every reader takes them, and how a reader
// tells of a line it cannot use.
//
// Settings files are Windows-1253 text, but people edit them too, and an
// editor may save one as UTF-8 with a byte-order mark at its start. Read as
// it stands, the mark glued to the first key hid that line: the port of
// "comcom2", or a port map's first device, silently fell to the defaults,
// which sign on the emulated device. The mark is skipped, and what follows
// it is UTF-8.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace quon {

// What the values of a file are. Most settings are the system's Windows-1253
// texts; the component's files (quondll.ini, quonports.ini) and the printer
// port map name paths and devices as the file system does.
enum class SettingsText { Windows1253, FileSystem };

// The file's lines. After a byte-order mark the rest is UTF-8: for a
// Windows-1253 file it is converted when every character has a place in that
// code page, and otherwise (a path with a letter it lacks) kept as it is;
// a file-system file only loses the mark.
std::vector<std::string> settingsLines(std::string_view bytes, SettingsText text = SettingsText::Windows1253);
Result<std::vector<std::string>> readSettingsLines(const std::filesystem::path& file,
                                                   SettingsText text = SettingsText::Windows1253);

// How a line a reader cannot use is named: "FILE, line N: why" (UTF-8).
// `lineNumber` counts from 1.
std::string unusableLine(const std::filesystem::path& file, std::size_t lineNumber, std::string_view why);

// Tells the log of the lines a reading could not use, each on its own line.
// Files are read again and again (Param.ini at every activation of the main
// window, quonports.ini at every device call): the same problems of the same
// file are told once, until they change.
void logUnusableLines(const std::filesystem::path& file, const std::vector<std::string>& problems);

}  // namespace quon
