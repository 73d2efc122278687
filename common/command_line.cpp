/*
 * Rebuilds one command line from argv, leaving out argv[0].
 */
#include "common/command_line.h"

namespace quon {

std::string joinArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace quon
