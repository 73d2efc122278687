#pragma once
// Closing the fiscal day (the Z report) and keeping its "_c.txt" file.

#include <cstdint>
#include <string>

#include "component/component_context.h"

namespace quon::component {

struct ZResult {
    std::int16_t code = 0;
    std::string reply;   // the device's "Q/" reply, or why not
    std::string serial;  // the device's, once its status was read
};

// Closes the day once: a Z whose answer was lost is recognised when it is
// asked for again with nothing signed since, and answered instead of closing
// an empty day.
ZResult closeDay(ComponentContext& context, const std::string& port, bool keepFiles);

}  // namespace quon::component
