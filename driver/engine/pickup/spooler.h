#pragma once
// Pick-up: one finished document a pass, taken from the first ready source of
// the "fin" list into the spool folder under its job name.
//
// The move is a small transaction (staged_move.h), so that a program killed at
// any moment neither loses a document nor spools it twice: the job files are
// staged beside the spool folder, a commit note names the source, the source
// is deleted, then the jobs are moved in. A source that cannot be deleted is
// remembered instead (kept_sources.h) and taken once only, while unchanged.
//
// A source is ready when it is a non-empty regular file that no process holds
// open for writing or locked (file_ready.h) and, across passes, that no
// process has open and whose size and time have not changed for a settle time
// (source_watch.h).

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "common/clock.h"
#include "common/platform.h"
#include "driver/config/driver_state.h"
#include "driver/engine/pickup/pickup_memory.h"
#include "driver/engine/pickup/source_hook.h"

namespace quon {

struct SpoolerDeps {
    const DriverState& drv;
    const IClock& clock;
    IProcessRunner& runner;
    std::filesystem::path drive;
    std::size_t pieceSize = 499'999;
    // What the passes of one engine share. Without it a pass stands alone: no
    // settle time, no opens seen across passes, every message given.
    PickupMemory* memory = nullptr;
    // Messages for the operator (UTF-8), given at the end of the pass.
    std::function<void(const std::string&)> report;
    std::chrono::milliseconds hookTimeLimit = kHookTimeLimit;
};

// The separator text of "Sep": ","-separated items, a number stands for the
// character with that code (outside 0-255: nothing), any other item for
// itself.
std::string buildSeparator(const std::string& sepSetting);

// One pick-up pass. Returns the names of the jobs it spooled (none when no
// source was ready); every failure is skipped and retried at a later pass.
std::vector<std::string> Spooler(const SpoolerDeps& deps);

}  // namespace quon
