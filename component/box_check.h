#pragma once
// Checking the signature files against the device (CheckBoxSystem) and
// writing again what the device can give back (ReSendSignFiles).

#include <cstdint>
#include <string>

#include "component/component_context.h"

namespace quon::component {

struct CheckResult {
    std::int16_t code = 0;
    std::string report;  // CR LF lines (Windows-1253)
};

// range "": the fiscal memory, the open day and the last Z; "680": Z 680;
// "610-620": Z 610 to 620. With keepFiles off only the device is checked.
CheckResult checkBoxSystem(ComponentContext& context, const std::string& port, const std::string& range,
                           bool keepFiles);

// Writes every missing "_c.txt" from the device's Z records and reports the
// documents whose files are missing (their text is not on the device, so
// they cannot be written again).
CheckResult rewriteSignatureFiles(ComponentContext& context, const std::string& port);

}  // namespace quon::component
