#include "common/private_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/text_file.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

Status failed(const fs::path& path, int err) { return Status::failure(path.string() + ": " + std::strerror(err)); }

// Takes the group's and others' rights from a folder of this user.
void tighten(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
    if ((st.st_mode & 077) != 0) (void)::chmod(folder.c_str(), st.st_mode & 0700);
}

}  // namespace

Status makePrivateFolder(const fs::path& given) {
    // "…/SignFiles/" names the folder SignFiles.
    const fs::path folder = given.has_filename() || !given.has_parent_path() ? given : given.parent_path();
    if (folder.empty()) return success();
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path level = folder; !level.empty() && !fs::exists(level, ec); level = level.parent_path()) {
        missing.push_back(level);
        if (level == level.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), kPrivateFolder) != 0 && errno != EEXIST) return failed(*it, errno);
    }
    if (!fs::is_directory(folder, ec)) return Status::failure(folder.string() + ": not a folder");
    tighten(folder);
    return success();
}

Status replacePrivateFile(const fs::path& path, std::string_view bytes) {
    return replaceFileWithMode(path, bytes, kPrivateFile);
}

Status replacePrivateFile(const fs::path& path, std::initializer_list<std::string_view> pieces) {
    return replaceFileWithMode(path, pieces, kPrivateFile);
}

Status copyPrivateFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return Status::failure(to.string() + ": " + ec.message());
    if (::chmod(to.c_str(), kPrivateFile) != 0) return failed(to, errno);
    return success();
}

std::FILE* openPrivateFile(const fs::path& path) {
    int fd = openPrivateDescriptor(path, O_WRONLY | O_TRUNC);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        int err = errno;
        ::close(fd);
        errno = err;
    }
    return file;
}

int openPrivateDescriptor(const fs::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, kPrivateFile);
    // A file made by an older version keeps its mode through open().
    if (fd >= 0) (void)::fchmod(fd, kPrivateFile);
    return fd;
}

}  // namespace quon
