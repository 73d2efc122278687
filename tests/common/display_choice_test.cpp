// Whether a run has a display, from the environment alone: what decides that a
// command line makes no window at all.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/display_choice.h"

namespace quon {
namespace {

TEST(DisplayChoice, ThePlatformDecidesFirstThenTheDisplayVariables) {
    struct Case {
        std::map<std::string, std::string> env;
        bool display;
    };
    const Case cases[] = {
        {{}, false},
        {{{"DISPLAY", ":0"}}, true},
        {{{"DISPLAY", ""}}, false},  // set but empty names no display
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":0"}}, false},  // Qt would not use it
        {{{"QT_QPA_PLATFORM", "minimal"}, {"DISPLAY", ":0"}}, false},
        {{{"QT_QPA_PLATFORM", "offscreen:fontengine=freetype"}}, false},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":0"}}, true},
        {{{"QT_QPA_PLATFORM", "wayland"}}, true},  // a platform that shows windows, as asked
        {{{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":1"}}, true},
    };
    for (const Case& c : cases) {
        const auto reader = [&c](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        std::string shown;
        for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
        EXPECT_EQ(displayAvailable(reader), c.display) << shown;
    }
}

}  // namespace
}  // namespace quon
