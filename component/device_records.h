#pragma once
// Reading the device's fiscal records: its status, its Z records and the
// signatures of a Z.

#include <cstdint>
#include <string>
#include <vector>

#include "component/component_context.h"
#include "component/z_file.h"

namespace quon::component {

struct DeviceStatus {
    std::string serial;
    long long openZ = 0;  // the Z number of the open day
    long long total = 0;  // signatures ever
    long long today = 0;  // signatures of the open day
};

// Each reader gives the device's code and text in `failure` when it fails.
struct DeviceFailure {
    std::int16_t code = 0;
    std::string text;
};

std::optional<DeviceStatus> readStatus(ComponentContext& context, const std::string& port, DeviceFailure& failure);

// The closed Z records from..to (the device's numbers), in order.
std::optional<std::vector<ZRecord>> readZRecords(ComponentContext& context, const std::string& port,
                                                 const std::string& serial, long long from, long long to,
                                                 DeviceFailure& failure);

// The signature lines of one Z (closed, or the open day), in counter order.
std::optional<std::vector<std::string>> readZSignatures(ComponentContext& context, const std::string& port,
                                                        long long zNumber, DeviceFailure& failure);

// Writes the "_c.txt" of a closed Z, asking the device for its signatures.
// Writes nothing (and succeeds) when the file is already there.
bool keepZFile(ComponentContext& context, const std::string& port, const ZRecord& z, DeviceFailure& failure);

}  // namespace quon::component
