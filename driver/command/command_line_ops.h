#pragma once
// The device operations of command mode, one per operation word: each reads
// the items it needs, calls the device component and gives back its answer.
// Writing the answer is command_mode.cpp's.

#include <filesystem>
#include <string>

#include "driver/command/command_line.h"
#include "driver/command/command_mode.h"

namespace quon {

// What an operation answers.
struct CommandAnswer {
    std::string content;  // the result file's bytes
    // "sendcommand2": the one file written, under the line's prefix; no
    // "Result". Empty for every other operation.
    std::filesystem::path directPath;
};

// The two lines of a result file: the code as a file print writes a number,
// the text (Windows-1253), each followed by CR LF.
std::string commandResultContent(long code, const std::string& text);

// Where "sendcommand2" writes: the part of item 1 after its first "|" (a
// folder ending in "/", usually) followed by "SendComm.Out".
std::filesystem::path sendCommand2Path(const CommandItems& items, const std::filesystem::path& currentFolder);

// Runs a device operation (not CommandOp::Document). Throws CommandFailure
// for an item that is missing or not what the operation needs, and when the
// component cannot be used.
CommandAnswer runDeviceOperation(CommandOp op, const CommandItems& items, CommandModeDeps& deps);

}  // namespace quon
