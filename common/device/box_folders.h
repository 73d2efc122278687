#pragma once
// The folders the device component keeps its files in, as the programs read them.

#include <filesystem>
#include <string>

namespace quon {

class IBox;

// The history folder: the first ";"-item of the component's signature-files
// list (GetDllPath's second result) with every "$" replaced by "History"
// (or "History" appended when there is none) and a final separator.
std::string historyFolderOf(const std::string& boxFiles);

// GetDllPath's two results, as the component gives them and resolved. The
// component names its folders absolute; a relative one is taken from the
// caller's current folder (where the program was started), never from
// wherever the process happens to stand.
struct BoxFolders {
    std::string dllDir;    // the component's folder, without a final separator
    std::string boxFiles;  // ";" list, item 0 the signature-files folder with "$" for a sub-folder name
    std::filesystem::path currentFolder;
    std::filesystem::path history;  // historyFolderOf(boxFiles), resolved; ends in a separator

    // A folder the component named, resolved; an empty name stays empty
    // (the component named none).
    std::filesystem::path resolved(const std::string& folder) const;
};

BoxFolders boxFoldersFrom(std::string dllDir, std::string boxFiles, const std::filesystem::path& currentFolder);
// Asks the component; without one both results are empty.
BoxFolders boxFoldersOf(IBox* box, const std::filesystem::path& currentFolder);

}  // namespace quon
