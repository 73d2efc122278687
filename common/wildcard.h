#pragma once
// File-name wildcards and folder listings that behave as on Windows: "*" and
// "?" match any letter case, "*.*" matches every name (dotted or not), and a
// listing comes in name order ignoring case, so "the first file" is the same
// on every machine.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quon {

bool wildcardMatch(std::string_view pattern, std::string_view name);

// Orders names as a case-insensitive file system lists them.
bool lessIgnoringCase(std::string_view a, std::string_view b);

// Names of the regular files in `folder` matching `pattern`, in name order
// ignoring case. A missing or unreadable folder gives an empty list.
std::vector<std::string> listFiles(const std::filesystem::path& folder, std::string_view pattern = "*");

// Names of the sub-folders of `folder`, in name order ignoring case.
std::vector<std::string> listFolders(const std::filesystem::path& folder);

}  // namespace quon
