// The library's one exported symbol. The component's folder is the data
// folder of the programs beside the library: found from the folder this
// library was loaded from, as the programs find theirs.
#include <dlfcn.h>
#include <filesystem>

#include "common/device/ibox.h"
#include "common/paths.h"
#include "common/prompter.h"
#include "component/web_update_box.h"

namespace {

std::filesystem::path libraryFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&libraryFolder), &info) && info.dli_fname)
        return std::filesystem::absolute(info.dli_fname).parent_path();
    return std::filesystem::current_path();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) quon::IBox* quondll_webupdate_box_create(int interfaceVersion,
                                                                                           quon::IPrompter* host) {
    if (interfaceVersion != quon::kBoxInterfaceVersion) return nullptr;
    static quon::NonInteractivePrompter unattended;
    try {
        return new quon::component::WebUpdateBox(quon::dataFolderOf(libraryFolder()), host ? *host : unattended);
    } catch (...) {
        return nullptr;  // nothing may cross into the host as an exception
    }
}
