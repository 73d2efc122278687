/*
 * Parses the joined command line into a task with its port and server, or the message to show
 * instead.
 */
#include "tool/tool_command.h"

#include <vector>

#include "tool/tool_texts.h"

namespace quon::tool {
namespace {

std::vector<std::string> words(const std::string& line) {
    // Starting with one empty word makes w[0] exist even for a line of only spaces, so the lookup
    // below always has a first word.
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ' ') out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::string wordAt(const std::vector<std::string>& w, std::size_t i) { return i < w.size() ? w[i] : std::string(); }

}  // namespace

std::variant<TaskRequest, std::string> parseCommandLine(const std::string& commandLine) {
    if (commandLine.empty()) return std::string(text::kNoCommand);
    const std::vector<std::string> w = words(commandLine);
    struct Entry {
        const char* word;
        Task task;
    };
    // Compared in this order, exactly and with letter case.
    for (const Entry& e : {Entry{"fmr", Task::Fmr}, Entry{"header", Task::Header}, Entry{"rtc", Task::Rtc},
                           Entry{"tst", Task::Tst}, Entry{"headeradd", Task::HeaderAdd}}) {
        if (w[0] != e.word) continue;
        TaskRequest request{e.task, {}, {}};
        // For "rtc com1 1 srv" the port is "com1" and the server "srv"; "rtc com1 0 srv" leaves
        // the server empty, and a missing word gives an empty string.
        if (e.task != Task::Tst) request.port = wordAt(w, 1);
        if (e.task == Task::Rtc && wordAt(w, 2) == "1") request.server = wordAt(w, 3);
        return request;
    }
    // A first word matching no entry, including one differing only in case such as "FMR", gives
    // this message.
    return std::string(text::kWrongCommand);
}

}  // namespace quon::tool
