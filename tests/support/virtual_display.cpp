/*
 * Starts Xvfb and waits up to ten seconds for the first line read from it. An all-digit line
 * becomes the display name; otherwise error_ says why and server_ is left empty.
 */
#include "support/virtual_display.h"

#include <chrono>
#include <stdexcept>

namespace quon::testing {

VirtualDisplay::VirtualDisplay() {
    try {
        // -displayfd: Xvfb chooses a free number and writes it once it serves.
        server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            "Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    } catch (const std::exception& e) {
        error_ = std::string("Xvfb could not be started: ") + e.what();
        return;
    }
    const auto number = server_->readLine(std::chrono::seconds(10));
    // Accepts only a non-empty run of digits, so "99" gives name_ ":99". A timeout or any other
    // text drops the child.
    if (!number || number->empty() || number->find_first_not_of("0123456789") != std::string::npos) {
        error_ = "Xvfb did not start (is Debian's xvfb installed?)";
        server_.reset();
        return;
    }
    name_ = ":" + *number;
}

}  // namespace quon::testing
