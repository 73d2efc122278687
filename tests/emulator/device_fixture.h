#pragma once
// A device model on a fresh fiscal memory with a clock the test sets, and
// small helpers for reading replies.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "emulator/device_model.h"
#include "support/temp_dir.h"

namespace quon::testing {

// The reply's fields, split at "/" (the empty text after the last "/" dropped).
inline std::vector<std::string> fieldsOf(const std::string& reply) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = reply.find('/', start)) != std::string::npos; start = end + 1)
        fields.push_back(reply.substr(start, end - start));
    if (start < reply.size()) fields.push_back(reply.substr(start));
    return fields;
}

inline int codeOf(const std::string& reply) {
    auto fields = fieldsOf(reply);
    return fields.size() > 1 ? std::stoi(fields[1]) : -999;
}

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override { device = openDevice(); }

    std::shared_ptr<emulator::DeviceModel> openDevice() {
        auto opened = emulator::DeviceModel::open(dir / "device", {"QBX00000042", clock});
        EXPECT_TRUE(opened) << opened.error();
        return opened ? *opened : nullptr;
    }

    std::string send(const std::string& request) { return device->handle(request); }
    std::vector<std::string> fields(const std::string& request) { return fieldsOf(send(request)); }
    long long total() { return std::stoll(fields("a/").at(5)); }
    int day() { return std::stoi(fields("a/").at(6)); }

    TempDir dir;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(LocalTime{2024, 12, 5, 9, 30, 15, 0});
    std::shared_ptr<emulator::DeviceModel> device;
};

}  // namespace quon::testing
