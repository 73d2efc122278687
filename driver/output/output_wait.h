#pragma once
// How long an output may take no data before it counts as failed: a printer
// out of paper, a port nobody reads, a print server that stopped answering.
// The signing engine runs on the program's only thread, so every wait on an
// output is bounded by this.

#include <chrono>

namespace quon {

inline constexpr std::chrono::milliseconds kOutputWait = std::chrono::seconds(20);

}  // namespace quon
