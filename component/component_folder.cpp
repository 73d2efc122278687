/*
 * Resolves the paths the component works in from its own folder: the signature folder named in
 * quondllIni(), the list path inside it, and one folder per emulated device whose name is made
 * usable as a file name.
 */
#include "component/component_folder.h"

#include <cctype>
#include <system_error>

#include "common/number_text.h"
#include "common/settings/quondll_ini.h"

namespace fs = std::filesystem;

namespace quon::component {

ComponentFolder::ComponentFolder(fs::path dir) : dir_(std::move(dir)) {}

fs::path ComponentFolder::signatureFolder() const {
    std::string line;
    // When the line cannot be read and quondllIni() is missing, the default is written there; when
    // the file exists, the default is used without writing it.
    if (auto read = readSignatureFolderLine(quondllIni())) {
        line = *read;
    } else {
        std::error_code ec;
        if (!fs::exists(quondllIni(), ec)) {
            line = (dir_ / "SignFiles").string() + "/";
            (void)writeSignatureFolderLine(quondllIni(), line);  // a read-only folder still works
        }
    }
    fs::path folder = line.empty() ? dir_ / "SignFiles" : fs::path(line);
    if (folder.is_relative()) folder = dir_ / folder;
    std::string text = folder.lexically_normal().string();
    // The result always ends in '/', so the "$/" that boxFilesList appends lands inside the
    // folder.
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

std::string ComponentFolder::boxFilesList() const { return signatureFolder().string() + "$/"; }

fs::path ComponentFolder::emulatedDeviceFolder(const std::string& name) const {
    return dir_ / (name.empty() ? std::string("EmulatedDevice") : "EmulatedDevice-" + fileNameOf(name));
}

std::string fileNameOf(const std::string& text) {
    // Keeps letters, digits, '-' and '_' of lowerAscii's text and turns each other byte into '_';
    // an empty result becomes "_".
    std::string out;
    for (unsigned char c : lowerAscii(text))
        out += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
    return out.empty() ? "_" : out;
}

}  // namespace quon::component
