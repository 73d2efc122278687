#pragma once
// The program's log: one line per event on stderr, with the time, the program
// and its process id ("2026-03-01 10:15:02 QuonDriver[4711]: ..."). Without a
// display stderr is where everything the program says goes; with one, it is
// the session's log. Texts are UTF-8.

#include <string>
#include <string_view>

namespace quon {

// The name the lines carry; "QuonDriver" unless set.
void setLogName(std::string name);

// The local time as the lines carry it: "2026-03-01 10:15:02".
std::string logTimeStamp();

// Writes one whole line, in a single write.
void logLine(std::string_view text);

}  // namespace quon
