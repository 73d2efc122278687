#include "driver/engine/pickup/staging_owner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sstream>
#include <unistd.h>

#include "common/text_file.h"

namespace quon {

namespace {

std::string bootId() {
    std::string id = ReadWholeFile("/proc/sys/kernel/random/boot_id");
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    return id.substr(0, 12);
}

// Field 22 of /proc/<pid>/stat: the start time in clock ticks after boot.
std::string startTimeOf(const std::string& pid) {
    const std::string stat = ReadWholeFile("/proc/" + pid + "/stat");
    const std::size_t end = stat.rfind(')');  // the command name may hold spaces
    if (end == std::string::npos) return {};
    std::istringstream fields(stat.substr(end + 1));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        if (n == 22) return field;
    }
    return {};
}

}  // namespace

std::string thisStagingOwner() {
    // Worked out again in a forked child, which is another owner.
    static pid_t knownPid = 0;
    static std::string owner;
    if (knownPid != ::getpid()) {
        knownPid = ::getpid();
        const std::string pid = std::to_string(knownPid);
        owner = pid + "." + startTimeOf(pid) + "." + bootId();
    }
    return owner;
}

bool stagingOwnerAlive(std::string_view owner) {
    const std::size_t first = owner.find('.');
    const std::size_t second = first == std::string_view::npos ? first : owner.find('.', first + 1);
    if (second == std::string_view::npos) return false;
    const std::string pid(owner.substr(0, first));
    const std::string start(owner.substr(first + 1, second - first - 1));
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return false;
    if (owner.substr(second + 1) != bootId()) return false;
    if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) return false;
    // Another user's process may be hidden from us: then it counts as alive.
    const std::string now = startTimeOf(pid);
    return now.empty() || now == start;
}

}  // namespace quon
