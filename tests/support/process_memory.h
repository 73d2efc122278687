#pragma once
// A process's memory as the kernel counts it: a field of /proc/<pid>/status
// ("VmRSS", "VmHWM"), in kB; -1 when the field or the process is not there.

#include <string>
#include <sys/types.h>

namespace quon::testing {

long long statusKb(const std::string& field, pid_t pid = 0);  // 0: this process

}  // namespace quon::testing
