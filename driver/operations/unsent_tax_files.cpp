/*
 * Picks out, from a list of signature files, those of one device that the tax upload has not sent
 * yet. It reads the names the uploader recorded as sent for the serial and collects the Z numbers
 * of the sent "_c" files among them. Then it keeps each listed file of that serial whose "_c" name
 * is not recorded as sent, or whose "_e" file belongs to a Z not in that set.
 */
#include "driver/operations/unsent_tax_files.h"

#include <algorithm>
#include <set>

#include "component/component_folder.h"
#include "component/key_store.h"
#include "component/signature_files.h"
#include "component/tax_upload.h"

namespace quon {
namespace fs = std::filesystem;

std::vector<fs::path> taxFilesWaitingToBeSent(const fs::path& componentFolder, const std::string& serial,
                                              const std::vector<fs::path>& files) {
    const component::ComponentFolder folder(componentFolder);
    const component::KeyStore keys(folder.keyFolder());
    const std::vector<std::string> sent = component::TaxUploader(folder, keys).sentNames(serial);
    std::set<long long> sentZ;
    for (const std::string& name : sent)
        if (auto parts = component::parseSignatureFileName(name); parts && parts->kind == 'c')
            sentZ.insert(parts->zNumber);

    std::vector<fs::path> waiting;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        auto parts = component::parseSignatureFileName(name);
        // Names that do not parse, or that belong to another serial, are dropped.
        if (!parts || parts->serial != serial) continue;
        // A "_c" file counts as sent by its exact name, an "_e" file through its Z number, and any
        // other kind is never kept.
        const bool unsent = parts->kind == 'c'   ? std::find(sent.begin(), sent.end(), name) == sent.end()
                            : parts->kind == 'e' ? !sentZ.contains(parts->zNumber)
                                                 : false;
        if (unsent) waiting.push_back(file);
    }
    return waiting;
}

}  // namespace quon
