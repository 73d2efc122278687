#pragma once
// The folders the device component keeps its files in, as the driver reads them.

#include <string>

namespace quon {

// The history folder: the first ";"-item of the component's signature-files
// list (GetDllPath's second result) with every "$" replaced by "History"
// (or "History" appended when there is none) and a final separator.
std::string historyFolderOf(const std::string& boxFiles);

}  // namespace quon
