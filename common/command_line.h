#pragma once
// A program's arguments as the one command line the programs read: joined
// with single spaces, so that an empty argument leaves two spaces in a row.

#include <string>

namespace quon {

std::string joinArguments(int argc, const char* const* argv);

}  // namespace quon
