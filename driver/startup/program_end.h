#pragma once
// The resident driver never ends without a line in its log saying why:
//
//   a request to end       SIGTERM, SIGINT or SIGHUP (with the sender's
//                          process id), the close message, the main window
//                          closed: logged, then the program closes as from
//                          its "Έξοδος" menu
//   a crash                a fatal signal or an exception nobody caught:
//                          logged, then the platform's usual end
//   exit() from anywhere   logged when main() did not log the end itself
//
// A reader that went away (SIGPIPE) is an error of that write, not an end.

#include <functional>
#include <string>

#include "common/log.h"

namespace quon {

// Installs the handlers, for the resident driver (a command-line run says
// what it has to say in its result files). `requestEnd` runs on the
// program's thread, after the request is logged, and should close the
// program.
void watchProgramEnd(std::function<void()> requestEnd);

// Logs why the program is ending; only the first reason is logged.
void logProgramEnd(const std::string& reason, LogLevel level = LogLevel::Info);

// The last line, at the end of main(); an error when the code is not 0.
void logEnded(int exitCode);

}  // namespace quon
