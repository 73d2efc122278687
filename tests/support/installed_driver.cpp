/*
 * Puts the built driver and its component into a test's program folder and builds the environment
 * for a headless run.
 */
#include "support/installed_driver.h"

extern char** environ;

namespace quon::testing {
namespace fs = std::filesystem;

namespace {
void installFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // A hard link fails across file systems or when `to` already exists; the copy then overwrites
    // whatever is there.
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}
}  // namespace

void installDriverProgram(const fs::path& programFolder) {
    installFile(QUON_DRIVER_PROGRAM, programFolder / "QuonDriver");
    installFile(QUON_COMPONENT_LIBRARY, programFolder / fs::path(QUON_COMPONENT_LIBRARY).filename());
}

std::vector<std::string> headlessEnvironment(const fs::path& runtime, const fs::path& drive, bool offscreen) {
    std::vector<std::string> env;
    // Each entry is "NAME=value", cut at the first '='. Display, platform, drive, runtime and
    // data-folder variables are dropped, so the caller's values never reach the run.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "QUON_DRIVE" ||
            name == "XDG_RUNTIME_DIR" || name == "QUON_DATA_DIR")
            continue;
        env.push_back(entry);
    }
    if (offscreen) env.push_back("QT_QPA_PLATFORM=offscreen");
    if (!drive.empty()) env.push_back("QUON_DRIVE=" + drive.string());
    // XDG_RUNTIME_DIR is always set to `runtime`, while QUON_DATA_DIR is only removed.
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    return env;
}

}  // namespace quon::testing
