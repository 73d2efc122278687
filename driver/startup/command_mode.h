#pragma once
// Command mode: one operation named on the command line, answered in result
// files, then the program ends.

#include <filesystem>
#include <string>

namespace quon {

// Runs the command line's operation; the program's exit code.
int runCommandMode(const std::string& commandLine, const std::filesystem::path& currentFolder);

}  // namespace quon
