#pragma once
// The component's links to devices, one per port name, opened on first use
// from the port map (port_map.h) and kept while the mapping stays the same.
// A port mapped to "emulated" reaches a device model hosted in this process,
// whose fiscal memory lies in the component's folder.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "component/component_folder.h"
#include "component/port_map.h"

namespace quon::link {
class IRequestHandler;
class LinkClient;
}  // namespace quon::link
namespace quon::emulator {
class DeviceModel;
}

namespace quon::component {

// A device reply split at "/": field 0 the command letter, 1 the code, 2 the
// text, data from 3. A link failure or a reply that cannot be read has only
// a code and a text.
struct DeviceReply {
    std::int16_t code = 0;
    std::string text;                 // "OK", or why not (Windows-1253)
    std::string raw;                  // the reply as the device sent it
    std::vector<std::string> fields;  // raw split at "/" (empty after a link failure)
    bool ok() const { return code == 0; }
    // Field i, or "" when the reply is shorter.
    const std::string& field(std::size_t i) const;
};

DeviceReply parseDeviceReply(const std::string& raw);

class DeviceLinks {
public:
    DeviceLinks(const ComponentFolder& folder, std::shared_ptr<const IClock> clock);
    ~DeviceLinks();
    DeviceLinks(const DeviceLinks&) = delete;
    DeviceLinks& operator=(const DeviceLinks&) = delete;

    // Sends one request on the port and waits for its reply.
    DeviceReply request(const std::string& port, const std::string& command);
    // Whether the last request went to a device hosted in this process
    // because the port map says "emulated" for its port: its signatures are
    // no fiscal ones. A device attached in its place is not counted.
    bool lastRequestToEmulated() const { return lastRequestToEmulated_; }

    // Puts a device object of this process on a port, in place of what the
    // port map says (tests, in-process hosts).
    void attach(const std::string& port, std::shared_ptr<link::IRequestHandler> device);

    // The device hosted in this process for a port mapped to "emulated",
    // opened if need be; nothing for other ports.
    std::shared_ptr<emulator::DeviceModel> emulatedDevice(const std::string& port);

private:
    struct Link {
        std::string description;
        std::unique_ptr<link::LinkClient> client;
        bool emulated = false;  // the port map's emulated device
    };
    std::shared_ptr<emulator::DeviceModel> openEmulated(const std::string& name, std::string& why);
    link::LinkClient* linkFor(const std::string& port, std::string& why);

    const ComponentFolder& folder_;
    std::shared_ptr<const IClock> clock_;
    std::map<std::string, Link> links_;
    std::map<std::string, std::shared_ptr<emulator::DeviceModel>> emulated_;
    std::map<std::string, std::shared_ptr<link::IRequestHandler>> attached_;
    bool lastRequestToEmulated_ = false;
};

}  // namespace quon::component
