/*
 * Keeps one tax-authority key per device serial in a private file, named from the serial with a
 * ".key" suffix. Keys are written through the shared private-file helpers and read back whole.
 * hmacSha256Hex signs data with such a key through OpenSSL's one-shot HMAC.
 */
#include "component/key_store.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/hex.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "component/component_folder.h"

namespace fs = std::filesystem;

namespace quon::component {

KeyStore::KeyStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path KeyStore::fileOf(const std::string& serial) const { return folder_ / (fileNameOf(serial) + ".key"); }

Status KeyStore::store(const std::string& serial, const std::string& key) {
    if (Status made = makePrivateFolder(folder_); !made) return made;
    return replacePrivateFile(fileOf(serial), key);
}

std::optional<std::string> KeyStore::load(const std::string& serial) const {
    auto text = readFile(fileOf(serial));
    // An unreadable or empty file counts as no key, so an empty key is never handed out.
    if (!text || text->empty()) return std::nullopt;
    return *text;
}

std::string hmacSha256Hex(const std::string& key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), digest, &length);
    return lowerHex(digest, length);
}

}  // namespace quon::component
