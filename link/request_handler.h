#pragma once
// Whatever answers requests at the far end of a link: the signing device, or
// the emulated one (emulator/device_model.h). The link server hands it each
// request exactly once, however often the request was retransmitted.

#include <string>

namespace quon::link {

class WireFaults;

class IRequestHandler {
public:
    virtual ~IRequestHandler() = default;
    // The reply text for one request text (both Windows-1253 bytes).
    virtual std::string handle(const std::string& request) = 0;
    // Faults the serving end should put on the wire; none by default.
    virtual WireFaults* wireFaults() { return nullptr; }
};

}  // namespace quon::link
