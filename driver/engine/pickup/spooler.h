#pragma once
// Pick-up: one finished document a pass, taken from the first ready source of
// the "fin" list into the spool folder under its job name.
//
// The move is a small transaction, so that a program killed at any moment
// neither loses a document nor spools it twice: the job files are staged
// beside the spool folder, a commit note names the source, then the jobs are
// moved in and the source deleted. An interrupted pass is finished (after the
// commit note) or undone (before it) by the next pass.

#include <filesystem>
#include <string>

#include "common/clock.h"
#include "common/platform.h"
#include "driver/startup/driver_state.h"

namespace quon {

struct SpoolerDeps {
    const DriverState& drv;
    const IClock& clock;
    IProcessRunner& runner;
    std::filesystem::path drive;
    std::size_t pieceSize = 499'999;
};

// The separator text of "Sep": ","-separated items, a number stands for the
// character with that code (outside 0-255: nothing), any other item for
// itself.
std::string buildSeparator(const std::string& sepSetting);

// One pick-up pass. Returns the names of the jobs it spooled (none when no
// source was ready); every failure is skipped and retried at a later pass.
std::vector<std::string> Spooler(const SpoolerDeps& deps);

}  // namespace quon
