/*
 * Picks the files of a folder by comparing each name, lower-cased as ASCII, with the lower-cased
 * part, either as a prefix or as a substring. Both public functions share one loop and differ only
 * in the test they pass.
 */
#include "driver/operations/device_files.h"

#include "common/number_text.h"
#include "common/wildcard.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
template <class Keep>
std::vector<fs::path> filesWhere(const fs::path& folder, const std::string& part, Keep keep) {
    std::vector<fs::path> files;
    // Lower-casing both sides lets "ab12" match a file named "AB12_x.txt".
    const std::string wanted = lowerAscii(part);
    for (const std::string& name : listFiles(folder, "*"))
        if (keep(lowerAscii(name), wanted)) files.push_back(folder / name);
    return files;
}
}  // namespace

std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& part) {
    return filesWhere(folder, part, [](const std::string& name, const std::string& p) { return name.starts_with(p); });
}

std::vector<fs::path> filesContaining(const fs::path& folder, const std::string& part) {
    return filesWhere(folder, part,
                      [](const std::string& name, const std::string& p) { return name.find(p) != std::string::npos; });
}

}  // namespace quon
