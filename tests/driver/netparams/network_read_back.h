#pragma once
// What a device holds of its network settings, read back through the device
// component with "s/": the whole reply, or one of its "/" fields.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/device/ibox.h"

namespace quon::testing {

inline std::string networkReply(IBox& box, const std::string& port) {
    std::int16_t err = -99;
    std::string reply;
    box.SendCommand_(port, "s/", err, reply, true, "");
    EXPECT_EQ(err, 0) << reply;
    return reply;
}

// Field 12 is the IP address, 13 the mask, 14 the gateway, 15 the DNS server.
inline std::string networkField(IBox& box, const std::string& port, int index) {
    const std::string reply = networkReply(box, port);
    std::size_t start = 0;
    for (int i = 0; i < index && start != std::string::npos; ++i) {
        start = reply.find('/', start);
        if (start != std::string::npos) ++start;
    }
    return start == std::string::npos ? std::string() : reply.substr(start, reply.find('/', start) - start);
}

}  // namespace quon::testing
