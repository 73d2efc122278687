/*
 * Turns a port name into a link client and a device's "/"-split reply into a DeviceReply. linkFor
 * serves an attached port first; otherwise it reads the port map on every call, reuses the cached
 * client while the target's description is unchanged, and opens a new TCP, serial or in-process
 * emulated link when the description changes. Emulated device models are opened once per name and
 * kept in emulated_, so a port remapped away and back reaches the same model. request notes
 * whether the port map's emulated device answered, and returns any link failure as a DeviceReply
 * holding only a code and a text.
 */
#include "component/device_links.h"

#include "common/codec.h"
#include "common/device/result_codes.h"
#include "common/number_text.h"
#include "common/settings/settings_lines.h"
#include "component/component_texts.h"
#include "emulator/device_model.h"
#include "link/link_client.h"
#include "link/request_handler.h"

namespace quon::component {
namespace {

// A trailing "/" adds no empty last field: "a/0/OK/" gives "a", "0", "OK", while "a//" gives "a"
// and "". An empty reply gives no fields.
std::vector<std::string> splitFields(const std::string& raw) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t slash = raw.find('/', start);
        if (slash == std::string::npos) {
            fields.push_back(raw.substr(start));
            break;
        }
        fields.push_back(raw.substr(start, slash - start));
        start = slash + 1;
    }
    return fields;
}

// A configured timeout becomes the reply wait and also caps the byte and connect waits, so none of
// them is longer. A timeout of 500 ms gives a 500 ms reply wait and byte and connect waits of at
// most 500 ms. Without a timeout, the LinkOptions defaults stay.
link::LinkOptions optionsFor(const PortTarget& target) {
    link::LinkOptions options;
    if (target.timeoutMs) {
        options.replyTimeout = std::chrono::milliseconds(*target.timeoutMs);
        options.byteTimeout = std::min(options.byteTimeout, std::chrono::milliseconds(*target.timeoutMs));
        options.connectTimeout = std::min(options.connectTimeout, std::chrono::milliseconds(*target.timeoutMs));
    }
    if (target.retries) options.retransmissions = *target.retries;
    return options;
}

// "serial:<address>,<baud>", or with no baud part when none is set.
std::string serialDescription(const PortTarget& target) {
    return "serial:" + target.address + (target.baud ? "," + std::to_string(*target.baud) : "");
}

// The cache key compared in linkFor: any change of kind, address, baud, timeout or retries gives a
// different text, and so a new link. An unset timeout or retry count is written as -1.
std::string describe(const PortTarget& target) {
    std::string options = "|" + std::to_string(target.timeoutMs.value_or(-1)) + "|" +
                          std::to_string(target.retries.value_or(-1));
    switch (target.kind) {
        case LinkKind::Tcp: return "tcp:" + target.address + options;
        case LinkKind::Serial: return serialDescription(target) + options;
        // Emulated leaves the switch for the return below, which also catches a kind value outside
        // the enum.
        case LinkKind::Emulated: break;
    }
    return "emulated:" + target.address + options;
}

}  // namespace

const std::string& DeviceReply::field(std::size_t i) const {
    // A static, so that the returned reference stays valid after the call.
    static const std::string empty;
    return i < fields.size() ? fields[i] : empty;
}

DeviceReply parseDeviceReply(const std::string& raw) {
    DeviceReply reply;
    reply.raw = raw;
    reply.fields = splitFields(raw);
    // A reply needs at least the command, code and text fields. The code must fit int16 and
    // contain only "-" and digits, so "+5" or " 5" is refused even if parseWholeNumber would take
    // it.
    auto code = reply.fields.size() >= 3 ? parseWholeNumber(reply.fields[1]) : std::nullopt;
    if (!code || *code < INT16_MIN || *code > INT16_MAX ||
        reply.fields[1].find_first_not_of("-0123456789") != std::string::npos) {
        reply.code = kBadDeviceReply;
        reply.text = utf8ToWin1253(texts::kUnreadableReply);
        // Cleared so that field(n) of an unreadable reply gives "".
        reply.fields.clear();
        return reply;
    }
    reply.code = static_cast<std::int16_t>(*code);
    reply.text = reply.fields[2];
    return reply;
}

DeviceLinks::DeviceLinks(const ComponentFolder& folder, std::shared_ptr<const IClock> clock)
    : folder_(folder), clock_(std::move(clock)) {}

DeviceLinks::~DeviceLinks() = default;

// On a failed open, `why` gets the error and nothing is cached, so the next call tries again.
std::shared_ptr<emulator::DeviceModel> DeviceLinks::openEmulated(const std::string& name, std::string& why) {
    auto found = emulated_.find(name);
    if (found != emulated_.end()) return found->second;
    emulator::DeviceSetup setup;
    setup.clock = clock_;
    auto device = emulator::DeviceModel::open(folder_.emulatedDeviceFolder(name), setup);
    if (!device) {
        why = device.error();
        return nullptr;
    }
    emulated_[name] = *device;
    return *device;
}

// Keyed like linkFor (trimmed, lower-case). Erasing the cached link drops any client made before,
// so the next request builds one on the new device.
void DeviceLinks::attach(const std::string& port, std::shared_ptr<link::IRequestHandler> device) {
    std::string key = lowerAscii(trim(port));
    links_.erase(key);
    attached_[key] = std::move(device);
}

link::LinkClient* DeviceLinks::linkFor(const std::string& port, std::string& why) {
    std::string key = lowerAscii(trim(port));
    if (auto found = attached_.find(key); found != attached_.end()) {
        // The attached port's client is built once and kept until attach replaces the device. Its
        // emulated flag stays false.
        Link& slot = links_[key];
        if (!slot.client) {
            // Short waits: the device is in this process.
            link::LinkOptions options;
            options.replyTimeout = std::chrono::milliseconds(300);
            options.retransmissions = 1;
            slot.description = "attached";
            slot.client = link::LinkClient::inProcess(found->second, options);
        }
        return slot.client.get();
    }
    std::vector<std::string> problems;
    PortMap map = loadPortMap(folder_.portMapFile(), &problems);
    // Read at every call: told once while the file stays the same.
    logUnusableLines(folder_.portMapFile(), problems);
    auto target = map.lookup(port);
    if (!target) {
        why = "Η πόρτα " + port + " δεν αντιστοιχεί σε συσκευή (" + folder_.portMapFile().string() + ")";
        // On the same line: the reply becomes one line of the caller's result file.
        for (const std::string& problem : problems) why += "; " + problem;
        return nullptr;
    }
    std::string description = describe(*target);
    auto existing = links_.find(key);
    // Same mapping as the cached link, so it is reused. A changed mapping falls through and
    // replaces the slot below, which destroys the old client.
    if (existing != links_.end() && existing->second.description == description) return existing->second.client.get();

    std::unique_ptr<link::LinkClient> client;
    if (target->kind == LinkKind::Emulated) {
        // openEmulated has already set `why` when it fails.
        auto device = openEmulated(target->address, why);
        if (!device) return nullptr;
        client = link::LinkClient::inProcess(device, optionsFor(*target));
    } else {
        // The link text carries no timeout or retry part; those go in optionsFor.
        std::string linkText = target->kind == LinkKind::Tcp ? "tcp:" + target->address : serialDescription(*target);
        auto opened = link::LinkClient::open(linkText, optionsFor(*target));
        // Returning here leaves any earlier link cached under its old description, so the next
        // call compares, fails to match and tries to open again.
        if (!opened) {
            why = opened.error();
            return nullptr;
        }
        client = std::move(opened).value();
    }
    Link& slot = links_[key];
    slot.description = description;
    slot.emulated = target->kind == LinkKind::Emulated;
    slot.client = std::move(client);
    return slot.client.get();
}

DeviceReply DeviceLinks::request(const std::string& port, const std::string& command) {
    std::string why;
    // Reset first, so that a port with no link reports false.
    lastRequestToEmulated_ = false;
    link::LinkClient* client = linkFor(port, why);
    if (client) {
        // Looked up again because linkFor returns only the client, not its slot.
        auto slot = links_.find(lowerAscii(trim(port)));
        lastRequestToEmulated_ = slot != links_.end() && slot->second.emulated;
    }
    if (!client) {
        DeviceReply reply;
        reply.code = kNoLinkForPort;
        // The reason is converted from UTF-8 to Windows-1253, the encoding of device texts.
        reply.text = utf8ToWin1253(why);
        return reply;
    }
    link::LinkReply answer = client->request(command);
    // A failure of the link itself passes on the link's code and text, with no raw reply or
    // fields.
    if (!answer.ok()) {
        DeviceReply reply;
        reply.code = answer.code;
        reply.text = answer.text;
        return reply;
    }
    return parseDeviceReply(answer.text);
}

std::shared_ptr<emulator::DeviceModel> DeviceLinks::emulatedDevice(const std::string& port) {
    // Reads the port map afresh without logging its problems and ignores attached ports. The
    // reason for a failed open is discarded and nothing is returned.
    auto target = loadPortMap(folder_.portMapFile()).lookup(port);
    if (!target || target->kind != LinkKind::Emulated) return nullptr;
    std::string why;
    return openEmulated(target->address, why);
}

}  // namespace quon::component
