#include "component/key_store.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/hex.h"
#include "common/text_file.h"
#include "component/component_folder.h"

namespace fs = std::filesystem;

namespace quon::component {

KeyStore::KeyStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path KeyStore::fileOf(const std::string& serial) const { return folder_ / (fileNameOf(serial) + ".key"); }

Status KeyStore::store(const std::string& serial, const std::string& key) {
    auto fail = [](const fs::path& p, int err) { return Status::failure(p.string() + ": " + std::strerror(err)); };
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return fail(folder_, errno);
    ::chmod(folder_.c_str(), 0700);
    fs::path target = fileOf(serial);
    fs::path temp = target;
    temp += ".tmp";
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return fail(temp, errno);
    ::fchmod(fd, 0600);  // whatever the umask says
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < key.size()) {
        ssize_t n = ::write(fd, key.data() + done, key.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    int err = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    ::close(fd);
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(target, err);
    }
    return success();
}

std::optional<std::string> KeyStore::load(const std::string& serial) const {
    auto text = readFile(fileOf(serial));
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
