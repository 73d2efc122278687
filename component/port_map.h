#pragma once
// Which link a port name reaches. The file quonports.ini in the component's
// folder holds one mapping a line:
//
//   com1 = emulated                   the device hosted in-process
//   com2 = serial:/dev/ttyUSB0:9600   a serial line (termios), baud optional
//   com3 = tcp:192.168.1.50:4001      a device on the network
//   *    = emulated                   every port not named above
//
// Port names ignore letter case ("COM1" is "com1"). After the target, options
// may follow: "timeout=MS" (the answer wait of one try) and "retries=N" (the
// retransmissions before the link gives up). Lines starting with "#" or ";"
// are comments, and so is the rest of a line from a word that starts with
// one. A missing file maps every port to the emulated device.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace quon::component {

enum class LinkKind { Emulated, Serial, Tcp };

struct PortTarget {
    LinkKind kind = LinkKind::Emulated;
    std::string address;      // serial: device path; tcp: "host:port"; emulated: the device's name ("" = the default)
    std::optional<int> baud;  // the link's default when not given
    std::optional<int> timeoutMs;
    std::optional<int> retries;
};

struct PortMapping {
    std::string port;  // lower case; "*" for every other port
    PortTarget target;
};

class PortMap {
public:
    // Each bad line is reported by the file's name and the line's number,
    // and skipped; good lines still count. A UTF-8 byte-order mark at the
    // start is skipped.
    static PortMap parse(const std::string& text, std::vector<std::string>* problems = nullptr,
                         const std::filesystem::path& file = "quonports.ini");

    // The target of a port: its own line, else the "*" line, else nothing.
    std::optional<PortTarget> lookup(const std::string& port) const;
    const std::vector<PortMapping>& mappings() const { return mappings_; }

private:
    std::vector<PortMapping> mappings_;
};

// The text a fresh install starts with: every port on the emulated device,
// with the forms of the other targets as comments.
std::string defaultPortMapText();

// Reads the port map of the component's folder, writing the default file when
// there is none. A map that exists but cannot be read maps no port at all
// (its error in `problems`).
PortMap loadPortMap(const std::filesystem::path& file, std::vector<std::string>* problems = nullptr);

}  // namespace quon::component
