#pragma once
// The folder line of the device component's settings file quondll.ini: the
// folder where the device's signature files are kept.

#include <filesystem>
#include <string>

#include "common/result.h"

namespace quon {

inline constexpr const char* kQuondllIniName = "quondll.ini";

// The first line, trimmed; when it is a section header ("[" in it), the
// second line, trimmed. A byte-order mark at the start of the file is
// skipped; the folder is a path as the file system names it.
Result<std::string> readSignatureFolderLine(const std::filesystem::path& iniPath);

// Rewrites the whole file with the folder as its only line; a folder with
// "[" in its name (or a byte-order mark at its start) comes after a section
// header line, so that it reads back.
Status writeSignatureFolderLine(const std::filesystem::path& iniPath, const std::string& folder);

}  // namespace quon
