#pragma once
// Whether this run has a display to show windows on, decided from the
// environment alone, before any Qt application object exists: a command line
// run without a display then makes no window at all (nobody could see one),
// and loads no windowing unless a graphic printout needs it.

#include <functional>

namespace quon {

// Reads one environment variable: its value, or nullptr when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// True when Qt would show windows where a person sees them: QT_QPA_PLATFORM
// names a platform other than "offscreen" or "minimal" (options after ":"
// aside), or, without it, DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool displayAvailable(const EnvironmentReader& env);
bool displayAvailable();  // this process's environment

}  // namespace quon
