/*
 * Decides from environment variables alone whether windows would be seen; the reader is passed in
 * so a test can supply its own.
 */
#include "common/display_choice.h"

#include <cstdlib>
#include <string_view>

namespace quon {

bool displayAvailable(const EnvironmentReader& env) {
    auto value = [&env](const char* name) {
        const char* text = env(name);
        // An unset variable reads as empty.
        return std::string_view(text ? text : "");
    };
    // When set, this alone decides: "offscreen:fontengine=x" gives "offscreen", false; "xcb" gives
    // true even without DISPLAY.
    if (const std::string_view platform = value("QT_QPA_PLATFORM"); !platform.empty()) {
        const std::string_view name = platform.substr(0, platform.find(':'));
        return name != "offscreen" && name != "minimal";
    }
    return !value("DISPLAY").empty() || !value("WAYLAND_DISPLAY").empty();
}

bool displayAvailable() {
    return displayAvailable([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace quon
