#pragma once
// Who staged a file. Each process that stages files names them after itself,
// so that a recovery touches only what a process that has ended left behind,
// never the half-written job of a process still at work.

#include <string>
#include <string_view>

namespace quon {

// This process: "<pid>.<start time>.<boot>", unique on the machine across
// restarts and reused process numbers.
std::string thisStagingOwner();

// False only when the owner surely ended: it is from an earlier boot, no
// process has its number, or the process with its number started at another
// time. A malformed name has no owner to wait for.
bool stagingOwnerAlive(std::string_view owner);

}  // namespace quon
