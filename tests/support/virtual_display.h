#pragma once
// A display of the test's own: Debian's Xvfb on a display number it picks
// itself (so tests never meet each other's displays or the user's), stopped
// with the object. For tests that must see a program with a display, where
// it shows its windows.

#include <memory>
#include <string>

#include "support/child_process.h"

namespace quon::testing {

class VirtualDisplay {
public:
    // Starts Xvfb and waits (a few seconds at most) until it serves.
    VirtualDisplay();

    bool running() const { return !name_.empty(); }
    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_, error_;
};

}  // namespace quon::testing
