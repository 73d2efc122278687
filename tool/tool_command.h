#pragma once
// OtherQuon's command line: one task word and its values. The whole line is
// split at every single space (two spaces give an empty word); word 0 names
// the task, compared exactly.
//
//   fmr <port>            the fiscal memory report
//   header <port>         the device's header lines
//   rtc <port> 0|1 <server>   the device clock; the server only after "1"
//   tst                   the technicians' test window
//   headeradd <port>      the pre-print texts

#include <string>
#include <variant>

namespace quon::tool {

enum class Task { Fmr, Header, Rtc, Tst, HeaderAdd };

struct TaskRequest {
    Task task = Task::Tst;
    std::string port;    // Port_ of the task window (empty for "tst", or when not given)
    std::string server;  // Server_ of FrmRTC: word 3 when word 2 is exactly "1"

    bool operator==(const TaskRequest&) const = default;
};

// The task asked for, or the message that ends the program instead.
std::variant<TaskRequest, std::string> parseCommandLine(const std::string& commandLine);

}  // namespace quon::tool
