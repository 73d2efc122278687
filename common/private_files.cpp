/*
 * Creates the shop's folders and files with group-shared modes. Folders are made one level at a
 * time and given setgid, and an existing folder of this user loses the others' rights. Files are
 * opened through openPrivateDescriptor, so a new file gets kShopFileMode, while O_CREAT leaves the
 * mode of an existing file as it is. copyPrivateFile and openPrivateFile build on that descriptor.
 * useShopFileModes sets the umask that narrows everything made afterwards.
 */
#include "common/private_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/text_file.h"
#include "common/unique_fd.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

Status failed(const fs::path& path, int err) { return Status::failure(path.string() + ": " + std::strerror(err)); }

// Takes the others' rights from a folder of this user; the group keeps its own.
void keepOthersOut(const fs::path& folder) {
    struct stat st {};
    // A path that is missing, is not a folder, or belongs to another user is left untouched.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
    // The mask 07770 keeps the special bits and the owner and group rights and drops only the
    // others' bits, so 02775 becomes 02770; a failed chmod is ignored and the folder is still
    // used.
    if ((st.st_mode & 007) != 0) (void)::chmod(folder.c_str(), st.st_mode & 07770);
}

}  // namespace

void useShopFileModes() { ::umask(kShopUmask); }

Status makePrivateFolder(const fs::path& given) {
    // "…/SignFiles/" names the folder SignFiles.
    const fs::path folder = given.has_filename() || !given.has_parent_path() ? given : given.parent_path();
    if (folder.empty()) return success();
    std::vector<fs::path> missing;
    std::error_code ec;
    // Collects the missing levels from the deepest upward: for a/b/c where only a exists, missing
    // is {a/b/c, a/b}. The root stops the walk because its parent is itself.
    for (fs::path level = folder; !level.empty() && !fs::exists(level, ec); level = level.parent_path()) {
        missing.push_back(level);
        if (level == level.parent_path()) break;
    }
    // Walking in reverse creates the shallowest level first, so each mkdir finds its parent
    // already there.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // 02770 & 0777 gives 0770, and a umask of 007 leaves it at 0770.
        if (::mkdir(it->c_str(), kShopFolderMode & 0777) != 0) {
            if (errno == EEXIST) continue;  // made meanwhile by another program
            return failed(*it, errno);
        }
        // mkdir() leaves the setgid bit out; the umask still counts.
        struct stat st {};
        // Adds setgid to whatever permission bits mkdir left, so 0770 becomes 02770 and files made
        // inside keep the folder's group.
        if (::stat(it->c_str(), &st) == 0) (void)::chmod(it->c_str(), (st.st_mode & 0777) | S_ISGID);
    }
    // An existing path that is a plain file ends here as a failure.
    if (!fs::is_directory(folder, ec)) return Status::failure(folder.string() + ": not a folder");
    keepOthersOut(folder);
    return success();
}

Status replacePrivateFile(const fs::path& path, std::string_view bytes) { return replaceFile(path, bytes); }

Status replacePrivateFile(const fs::path& path, std::initializer_list<std::string_view> pieces) {
    return replaceFile(path, pieces);
}

Status copyPrivateFile(const fs::path& from, const fs::path& to) {
    UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return failed(from, errno);
    UniqueFd out(openPrivateDescriptor(to, O_WRONLY | O_TRUNC));
    if (out.get() < 0) return failed(to, errno);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(from, errno);
        }
        if (!writeAll(out.get(), std::string_view(buffer, static_cast<std::size_t>(n)))) return failed(to, errno);
    }
    // The close result is checked, so an error reported only at close still fails the copy.
    if (::close(out.release()) != 0) return failed(to, errno);
    return success();
}

std::FILE* openPrivateFile(const fs::path& path) {
    int fd = openPrivateDescriptor(path, O_WRONLY | O_TRUNC);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    // close() may change errno, so the fdopen error is saved and put back for the caller.
    if (!file) {
        int err = errno;
        ::close(fd);
        errno = err;
    }
    return file;
}

int openPrivateDescriptor(const fs::path& path, int flags) {
    return ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, static_cast<mode_t>(kShopFileMode));
}

}  // namespace quon
