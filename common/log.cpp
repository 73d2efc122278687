#include "common/log.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace quon {

namespace {
std::string& logName() {
    static std::string name = "QuonDriver";
    return name;
}
}  // namespace

void setLogName(std::string name) { logName() = std::move(name); }

std::string logTimeStamp() {
    char stamp[32] = {};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return stamp;
}

void logLine(std::string_view text) {
    std::string line = logTimeStamp() + " " + logName() + "[" + std::to_string(::getpid()) + "]: ";
    line.append(text);
    line += '\n';
    // One write keeps the line whole among other writers of the same stderr.
    std::string_view rest = line;
    while (!rest.empty()) {
        ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace quon
