#include "driver/config/driver_state.h"

#include "common/settings/param_file.h"

namespace quon {

void DriverState::setPort(const std::string& value) {
    PortAsTyped = value;  // kept with the port it gives, so the two never disagree
    port_ = value.size() <= 3 ? "com" + value : value;
}

bool DriverState::onLine() const { return StatBox == "On-Line"; }

Status readParamsInto(DriverState& s, const std::filesystem::path& paramFile, ParamScope scope,
                      std::vector<std::string>* unusable) {
    // Start from what the driver holds, so keys the file lacks keep their values.
    DriverParams p = s;
    // A read value is a trimmed line's rest, so it never ends in a blank:
    // this one tells that the file had no "com" line.
    const std::string noComLine = " ";
    p.PortAsTyped = noComLine;

    Status status = ReadParamFile(paramFile, p, unusable);

    // Every "com" line sets the port, an empty one too ("com"); without one
    // the port stays as it was.
    const bool comLine = p.PortAsTyped != noComLine;
    if (!comLine) p.PortAsTyped = s.PortAsTyped;
    // The earlier readings of the start-up leave these keys to the later ones.
    if (scope == ParamScope::FirstRead) p.Autostart_ = s.Autostart_;
    if (scope != ParamScope::Activation) {
        p.SignFlag_ = s.SignFlag_;
        p.SignLinesMode = s.SignLinesMode;
    }
    static_cast<DriverParams&>(s) = p;
    if (comLine) s.setPort(p.PortAsTyped);
    return status;
}

}  // namespace quon
