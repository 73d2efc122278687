/*
 * Pushes the settings in clsProp to the component and reads the device serial number from its
 * reply to "a/".
 */
#include "common/device/box_settings.h"

#include <cstdint>

namespace quon {

void CopyTaxProperties(IBox& box, const clsProp& prop) {
    box.createTaxFiles(prop.createTaxFiles);
    box.sendTaxFiles(prop.sendTaxFiles);
    box.webServer(prop.webServer);
    box.QRServer(prop.QRServer);
}

void SetBoxProperties(IBox& box, const clsProp& prop) {
    CopyTaxProperties(box, prop);
    box.set_eRecordNothing();
    box.sFieldDelimiter(prop.sDelimiter);
}

std::string replyField(const std::string& reply, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = reply.find('/', start);
        // Fewer separators than index means no such field: empty.
        if (start == std::string::npos) return {};
        ++start;
    }
    // For the last field find gives npos and substr stops at the end. Example: "0/0/x/SN1" gives
    // "SN1" for field 3.
    return reply.substr(start, reply.find('/', start) - start);
}

std::string BoxSerial(IBox& box, const std::string& port) {
    std::int16_t err = 0;
    std::string reply;
    box.SendCommand_(port, "a/", err, reply, false, "");
    // Fewer than four fields: no serial number.
    std::size_t slashes = 0;
    for (char c : reply) slashes += c == '/';
    // Three slashes mark four fields; "a/b/c" has two and yields nothing.
    if (slashes < 3) return {};
    return replyField(reply, 3);
}

}  // namespace quon
