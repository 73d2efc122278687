#pragma once
// A folder whose files cannot be deleted, as a shop's share or a folder of
// another owner can be: immutable when the test runs as root (who may delete
// anything else), read-only otherwise. Restored when the test ends.

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quon::testing {

class UndeletableFolder {
public:
    explicit UndeletableFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        if (::geteuid() != 0) {
            std::filesystem::permissions(folder_, std::filesystem::perms(0555));
            ok_ = true;
        } else {
            ok_ = setImmutable(true);
            if (!ok_) why_ = "the file system refuses the immutable flag here (chattr +i)";
        }
    }
    ~UndeletableFolder() {
        if (!ok_) return;
        if (::geteuid() != 0) std::filesystem::permissions(folder_, std::filesystem::perms(0755));
        else
            setImmutable(false);
    }
    UndeletableFolder(const UndeletableFolder&) = delete;
    UndeletableFolder& operator=(const UndeletableFolder&) = delete;

    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }

private:
    bool setImmutable(bool on) {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::filesystem::path folder_;
    bool ok_ = false;
    std::string why_;
};

}  // namespace quon::testing
