/*
 * IsFileReady switches to a .reIssue twin when one exists. It then requires a non-empty regular
 * file that heldByWriter finds free. heldByWriter tries the cheaper tests first: a lock probe,
 * then a read lease, and only when the lease cannot be tried, a scan of /proc for a writer. A file
 * that cannot be opened counts as busy, so it waits for a later tick.
 */
#include "driver/engine/pickup/file_ready.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/engine/pickup/spool_folder.h"

namespace quon {

namespace {

// Another process has the file open for writing: found through /proc, which
// works whoever owns the file. Slower than a lease, so only the fallback.
bool openForWritingElsewhere(const struct stat& target) {
    DIR* proc = ::opendir("/proc");
    // Without /proc no writer can be found, and the file counts as free.
    if (!proc) return false;
    const std::string self = std::to_string(::getpid());
    bool found = false;
    while (dirent* p = ::readdir(proc)) {
        if (found) break;
        // Only numeric entries are processes; this process is skipped so its own descriptors never
        // count against it.
        if (p->d_name[0] < '0' || p->d_name[0] > '9' || self == p->d_name) continue;
        const std::string fdDir = std::string("/proc/") + p->d_name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (!fds) continue;
        while (dirent* f = ::readdir(fds)) {
            if (f->d_name[0] == '.') continue;
            struct stat st {};
            if (::stat((fdDir + "/" + f->d_name).c_str(), &st) != 0) continue;
            // Descriptors are matched by device and inode, so the file still matches when another
            // process opened it through another path or link.
            if (st.st_dev != target.st_dev || st.st_ino != target.st_ino) continue;
            std::ifstream info(std::string("/proc/") + p->d_name + "/fdinfo/" + f->d_name);
            std::string key;
            std::string flags;
            while (info >> key) {
                if (key == "flags:") {
                    info >> flags;
                    break;
                }
            }
            // The flags field in fdinfo is octal, and O_ACCMODE keeps only the access mode: e.g.
            // 0100001 gives 1, O_WRONLY. A missing flags line leaves the text empty, which gives
            // 0, read-only.
            const long mode = std::strtol(flags.c_str(), nullptr, 8) & O_ACCMODE;
            if (mode == O_WRONLY || mode == O_RDWR) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return found;
}

bool lockedElsewhere(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // Probing for a write lock makes F_GETLK report any read or write record lock held by another
    // process.
    if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return true;
    // flock locks are separate from record locks, so one is taken briefly to test; only
    // EWOULDBLOCK means another holder, and any other error counts as free.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return false;
}

}  // namespace

bool heldByWriter(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting while another process's lease is broken.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;  // cannot look: treat as busy
    bool held = lockedElsewhere(fd);
    if (!held) {
        // A read lease is refused while any process has the file open for
        // writing (needs the file's owner or CAP_LEASE).
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        } else if (errno == EAGAIN || errno == EBUSY) {
            held = true;
        } else {
            // Other errors, such as a file not owned without CAP_LEASE, fall back to the /proc
            // scan.
            struct stat st {};
            held = ::fstat(fd, &st) == 0 && openForWritingElsewhere(st);
        }
    }
    ::close(fd);
    return held;
}

bool IsFileReady(std::string& path) {
    struct stat st {};
    const std::string reissue = path + std::string(kReissueSuffix);
    // When the .reIssue file exists it is the one tested, and path names it even when it is not
    // ready.
    if (::stat(reissue.c_str(), &st) == 0) path = reissue;
    // An empty file is not ready: a writer may have created it and not yet written to it.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
    return !heldByWriter(path);
}

}  // namespace quon
