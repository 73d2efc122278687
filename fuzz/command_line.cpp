// The command lines point-of-sale programs start the programs with: the
// driver's operation or document line and OtherQuon's task line. Any line is
// read without harm; a line cut at its blanks joins back to itself; a document
// command names its answer file the way the caller looks for it.

#include <string>
#include <variant>
#include <vector>

#include "common/codec.h"
#include "common/command_line.h"
#include "common/number_text.h"
#include "driver/command/command_line.h"
#include "fuzz/fuzz_support.h"
#include "tool/tool_command.h"

using namespace quon;
using fuzz::shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);

    const CommandOp op = findOperation(line);
    const CommandOpInfo& info = commandOperation(op);
    FUZZ_CHECK(op == CommandOp::Document || lowerAscii(line).find(info.word) != std::string::npos,
               "operation " + std::string(info.word) + " chosen for " + shown(line));

    // Cut at every blank, joined again with one: the line itself.
    const std::vector<std::string> items = cutItems(line);
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        FUZZ_CHECK(items[i].find(' ') == std::string::npos, "an item with a blank from " + shown(line));
        joined += (i ? " " : "") + items[i];
    }
    FUZZ_CHECK(joined == line, shown(line) + " cut and joined is " + shown(joined));
    // The programs' arguments join to the same line.
    std::vector<const char*> argv{"QuonDriver"};
    for (const std::string& item : items) argv.push_back(item.c_str());
    if (line.find('\0') == std::string::npos)
        FUZZ_CHECK(joinArguments(static_cast<int>(argv.size()), argv.data()) == line,
                   "the arguments of " + shown(line) + " do not join to it");

    DocumentCommand command;
    try {
        readDocumentCommand(line, command);
        FUZZ_CHECK(command.port == items[0], "port " + shown(command.port) + " of " + shown(line));
        if (command.reprint) FUZZ_CHECK(!command.reprint->reference.empty(), "a reprint without its reference");
    } catch (const CommandFailure& failure) {
        FUZZ_CHECK(failure.number != 0, "a failure numbered 0");
    }
    // The answer file is named even when reading failed.
    const std::string& out = command.outFile;
    FUZZ_CHECK(out.size() >= 4 && out.compare(out.size() - 4, 4, ".Out") == 0 && out.size() <= 99 + 4 &&
                   out.find('/') == std::string::npos && out.find('.') == out.size() - 4,
               "answer file " + shown(out) + " for " + shown(line));

    CommandItems reader(line);
    for (std::size_t i = 0; i <= reader.count(); ++i) {
        try {
            (void)reader.truth(i);
        } catch (const CommandFailure&) {
        }
        try {
            (void)reader.number(i);
        } catch (const CommandFailure&) {
        }
    }

    // Device texts: UTF-8 becomes Windows-1253, anything else passes as it is;
    // plain ASCII is the same in both.
    const std::string device = deviceText(line);
    bool ascii = true;
    for (unsigned char c : line) ascii = ascii && c < 0x80;
    if (ascii) FUZZ_CHECK(device == line, "ASCII " + shown(line) + " became " + shown(device));

    const auto task = tool::parseCommandLine(line);
    if (const auto* request = std::get_if<tool::TaskRequest>(&task)) {
        FUZZ_CHECK(line.rfind(items[0], 0) == 0, "a task from " + shown(line));
        FUZZ_CHECK(request->task == tool::Task::Rtc || request->server.empty(), "a server for another task");
    }
    return 0;
}
