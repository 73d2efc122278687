/*
 * Parses the port map text into an ordered list of port-to-target mappings and answers lookups
 * against it. parse splits each line at its first "=", reads the target word through parseTarget
 * and then any option words, and reports each bad line without stopping. lookup prefers an exact
 * port name over the "*" line. loadPortMap writes and parses the default text when the file does
 * not exist, and yields an empty map when the file exists but cannot be read.
 */
#include "component/port_map.h"

#include <limits>
#include <sstream>
#include <system_error>

#include "common/number_text.h"
#include "common/settings/settings_lines.h"
#include "common/text_file.h"

namespace quon::component {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

Result<PortTarget> parseTarget(const std::string& text) {
    using R = Result<PortTarget>;
    PortTarget t;
    std::string lower = lowerAscii(text);
    if (lower == "emulated" || startsWith(lower, "emulated:")) {
        t.kind = LinkKind::Emulated;
        // The text after "emulated:" keeps its original case because it names a device. "emulated"
        // alone gives an empty address.
        t.address = lower == "emulated" ? "" : text.substr(9);
        return t;
    }
    if (startsWith(lower, "tcp:")) {
        std::string rest = text.substr(4);
        std::size_t colon = rest.rfind(':');
        if (colon == std::string::npos || colon == 0) return R::failure("tcp needs host:port");
        auto port = parseWholeNumber(rest.substr(colon + 1));
        // The digit check refuses any sign or other character after the colon, whatever
        // parseWholeNumber accepts. The port must also lie between 1 and 65535.
        if (!port || *port < 1 || *port > 65535 || rest.find_first_not_of("0123456789", colon + 1) != std::string::npos)
            return R::failure("bad TCP port in \"" + text + "\"");
        t.kind = LinkKind::Tcp;
        t.address = rest;
        return t;
    }
    std::string device = startsWith(lower, "serial:") ? text.substr(7) : text;
    if (!startsWith(device, "/")) return R::failure("unknown target \"" + text + "\"");
    t.kind = LinkKind::Serial;
    std::size_t colon = device.rfind(':');
    // A colon counts as the baud separator only when no "/" follows it. So "/dev/ttyUSB0:9600"
    // gives path "/dev/ttyUSB0" and baud 9600, while a colon inside a directory name stays part of
    // the path.
    if (colon != std::string::npos && device.find('/', colon) == std::string::npos) {
        auto baud = parseWholeNumber(device.substr(colon + 1));
        if (!baud || *baud <= 0 || *baud > std::numeric_limits<int>::max() ||
            device.find_first_not_of("0123456789", colon + 1) != std::string::npos)
            return R::failure("bad baud rate in \"" + text + "\"");
        t.baud = static_cast<int>(*baud);
        device.resize(colon);
    }
    t.address = device;
    return t;
}

}  // namespace

PortMap PortMap::parse(const std::string& text, std::vector<std::string>* problems, const std::filesystem::path& file) {
    PortMap map;
    // Devices and paths as the file system names them; an editor's
    // byte-order mark would hide the first port's line.
    auto lines = settingsLines(text, SettingsText::FileSystem);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string line = trim(lines[n]);
        auto complain = [&](const std::string& why) {
            if (problems) problems->push_back(unusableLine(file, n + 1, why + "; the line is ignored"));
        };
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            complain("no \"=\"");
            continue;
        }
        std::string port = lowerAscii(trim(line.substr(0, eq)));
        std::istringstream words(line.substr(eq + 1));
        std::string targetText, option;
        words >> targetText;
        if (port.empty() || targetText.empty()) {
            complain("a port and a target are needed");
            continue;
        }
        auto target = parseTarget(targetText);
        if (!target) {
            complain(target.error());
            continue;
        }
        bool good = true;
        while (words >> option) {
            // A comment after the target, as the README's examples carry one.
            if (option[0] == '#' || option[0] == ';') break;
            std::string key = lowerAscii(option.substr(0, option.find('=')));
            const std::size_t equals = option.find('=');
            // -1: no number given, which no option takes.
            const long long value = equals == std::string::npos
                                        ? -1
                                        : parseWholeNumber(option.substr(equals + 1)).value_or(-1);
            // timeout must be 1 to 600000 ms and retries 0 to 20. Any other key or value marks the
            // line bad, and then the whole mapping is left out rather than added without the
            // option.
            if (key == "timeout" && value > 0 && value <= 600000) {
                target->timeoutMs = static_cast<int>(value);
            } else if (key == "retries" && value >= 0 && value <= 20) {
                target->retries = static_cast<int>(value);
            } else {
                complain("bad option \"" + option + "\"");
                good = false;
            }
        }
        if (!good) continue;
        // A later line for the same port wins, as in the other settings files.
        std::erase_if(map.mappings_, [&](const PortMapping& m) { return m.port == port; });
        map.mappings_.push_back({port, *target});
    }
    return map;
}

std::optional<PortTarget> PortMap::lookup(const std::string& port) const {
    std::string key = lowerAscii(trim(port));
    const PortTarget* any = nullptr;
    for (const auto& m : mappings_) {
        // An exact match returns at once, while the "*" entry is only remembered. Its position in
        // the file therefore does not matter.
        if (m.port == key) return m.target;
        if (m.port == "*") any = &m.target;
    }
    if (any) return *any;
    return std::nullopt;
}

std::string defaultPortMapText() {
    return joinCrLf({
        "# Which device each port reaches. One line a port: name = target [timeout=MS] [retries=N]",
        "#   com1 = emulated                  the emulated device, fiscal memory in EmulatedDevice/",
        "#   com2 = serial:/dev/ttyUSB0:9600  a device on a serial line",
        "#   com3 = tcp:192.168.1.50:4001     a device on the network",
        "# \"*\" stands for every port not named on a line of its own.",
        "* = emulated",
    });
}

PortMap loadPortMap(const std::filesystem::path& file, std::vector<std::string>* problems) {
    auto text = readFile(file);
    if (text) return PortMap::parse(*text, problems, file);
    std::error_code ec;
    // An exists() call that fails with an error also counts as existing, so only a file that is
    // surely absent gets the default.
    if (std::filesystem::exists(file, ec) || ec) {
        // A map that exists but cannot be read must not quietly send the
        // documents of a real device to the emulated one.
        if (problems) problems->push_back(text.error());
        return PortMap{};
    }
    (void)replaceFile(file, defaultPortMapText());
    return PortMap::parse(defaultPortMapText(), problems, file);
}

}  // namespace quon::component
