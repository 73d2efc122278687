/*
 * Derives the component's history folder from the signature-files list GetDllPath reports and
 * resolves relative names against the caller's current folder. boxFoldersFrom fills history last,
 * because resolved reads currentFolder from the struct it builds.
 */
#include "common/device/box_folders.h"

#include <utility>

#include "common/device/ibox.h"

namespace quon {

std::string historyFolderOf(const std::string& boxFiles) {
    // Without ";" find gives npos and the whole list is item 0.
    std::string folder = boxFiles.substr(0, boxFiles.find(';'));
    if (folder.find('$') == std::string::npos) {
        folder += "History";
    } else {
        // The search resumes past the seven inserted characters. Example: "/sig/$/" becomes
        // "/sig/History/".
        for (std::size_t at = folder.find('$'); at != std::string::npos; at = folder.find('$', at + 7))
            folder.replace(at, 1, "History");
    }
    // An empty list gives "History/", which resolved then places under the current folder.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::filesystem::path BoxFolders::resolved(const std::string& folder) const {
    std::filesystem::path path(folder);
    return path.is_relative() && !path.empty() ? currentFolder / path : path;
}

BoxFolders boxFoldersFrom(std::string dllDir, std::string boxFiles, const std::filesystem::path& currentFolder) {
    BoxFolders folders{std::move(dllDir), std::move(boxFiles), currentFolder, {}};
    folders.history = folders.resolved(historyFolderOf(folders.boxFiles));
    return folders;
}

BoxFolders boxFoldersOf(IBox* box, const std::filesystem::path& currentFolder) {
    std::string dllDir, boxFiles;
    if (box) box->GetDllPath(dllDir, boxFiles);
    return boxFoldersFrom(std::move(dllDir), std::move(boxFiles), currentFolder);
}

}  // namespace quon
