/*
 * Finds the first line of /proc/<pid>/status that starts with the field name and a colon, and
 * returns its number in kB, or -1.
 */
#include "support/process_memory.h"

#include <fstream>

namespace quon::testing {

long long statusKb(const std::string& field, pid_t pid) {
    std::ifstream status(pid == 0 ? std::string("/proc/self/status") : "/proc/" + std::to_string(pid) + "/status");
    const std::string key = field + ":";
    // std::atoll skips the blanks after the colon and stops at " kB", so "VmRSS:    5120 kB" gives
    // 5120.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key)) return std::atoll(line.c_str() + key.size());
    return -1;
}

}  // namespace quon::testing
