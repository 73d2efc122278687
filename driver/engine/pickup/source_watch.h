#pragma once
// What pick-up sees of the files in its sources between passes:
//
// * how each file looked (inode, size, modification time) and since when, so
//   that a file is taken only once it has stayed the same for a settle time —
//   a writer that appends in several opens is done before it is taken;
// * which files a process opened and has not closed yet, whoever that
//   process is: the kernel reports opens and closes in a watched folder
//   (inotify) for every user, where another user's open files cannot be seen
//   through /proc or a lease. Only opens made while the folder is watched
//   are seen; the other tests of file_ready.h cover the rest where they can.

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

#include "common/clock.h"

namespace quon {

inline constexpr std::chrono::milliseconds kSettleTime{1000};

class SourceWatch {
public:
    explicit SourceWatch(std::chrono::milliseconds settle = kSettleTime);
    ~SourceWatch();
    SourceWatch(const SourceWatch&) = delete;
    SourceWatch& operator=(const SourceWatch&) = delete;

    // Watches the folder of the file `path` from now on.
    void watchFolderOf(const std::string& path);
    // Takes in what happened in the watched folders since the last look.
    void update();
    // Records how the file looks at `nowMs` (milliseconds on the pick-up's
    // clock); true when it has looked the same for the settle time.
    bool settled(const std::string& path, const struct stat& st, std::int64_t nowMs);
    // A process opened the file while its folder was watched and has not
    // closed it again.
    bool heldOpen(const std::string& path) const;
    // Forgets files not looked at for a minute.
    void forgetUnseen(std::int64_t nowMs);

private:
    struct Look {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, mtimeNs = 0;
        std::int64_t since = 0, seen = 0;
    };
    std::chrono::milliseconds settle_;
    int fd_ = -1;
    std::unordered_map<int, std::string> folders_;  // watch -> folder
    std::unordered_map<std::string, int> watches_;  // folder -> watch
    std::unordered_map<std::string, int> opens_;    // file -> opens not closed yet
    std::unordered_set<std::string> written_;       // written to since its last look
    std::unordered_map<std::string, Look> looks_;
};

// Milliseconds for measuring spans on a LocalTime clock.
std::int64_t millisecondsOf(const LocalTime& t);

}  // namespace quon
