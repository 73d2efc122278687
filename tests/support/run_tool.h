#pragma once
// Runs a command-line tool (no shell) and captures what it writes.

#include <string>
#include <vector>

namespace quon::testing {

struct ToolRun {
    int exitCode = -1;
    std::string out;  // standard output
};

ToolRun runTool(const std::vector<std::string>& argv);

}  // namespace quon::testing
