#include "common/device/box_folders.h"

namespace quon {

std::string historyFolderOf(const std::string& boxFiles) {
    std::string folder = boxFiles.substr(0, boxFiles.find(';'));
    if (folder.find('$') == std::string::npos) {
        folder += "History";
    } else {
        for (std::size_t at = folder.find('$'); at != std::string::npos; at = folder.find('$', at + 7))
            folder.replace(at, 1, "History");
    }
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace quon
