#pragma once
// QuonDriver as a point-of-sale machine installs and runs it: the program and
// the device component together in a program folder, run headless with a
// runtime (lock) folder of its own so that tests never meet each other's
// drivers or the user's.

#include <filesystem>
#include <string>
#include <vector>

namespace quon::testing {

// Puts the built QuonDriver and libquondll_webupdate.so into `programFolder`
// (hard links where the file system allows, else copies): the program folder
// is the folder of the executable.
void installDriverProgram(const std::filesystem::path& programFolder);

// This process's environment without a display, with `runtime` as the
// runtime folder; with `drive`, QUON_DRIVE names it; with `offscreen`, the
// platform is set instead of left for the program to choose.
std::vector<std::string> headlessEnvironment(const std::filesystem::path& runtime,
                                             const std::filesystem::path& drive = {}, bool offscreen = false);

}  // namespace quon::testing
