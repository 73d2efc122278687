#pragma once
// The files of one device in a folder, picked by its serial number in their
// names. Letter case is ignored, as the platform's file masks ignore it; the
// serial number is matched as text, never as a wildcard.

#include <filesystem>
#include <string>
#include <vector>

namespace quon {

// Regular files of `folder` whose names begin with / contain `part`, in name
// order (ignoring case). A missing folder gives none.
std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder, const std::string& part);
std::vector<std::filesystem::path> filesContaining(const std::filesystem::path& folder, const std::string& part);

}  // namespace quon
