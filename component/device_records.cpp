/*
 * Reads the device's status, Z records and Z signatures with one request each through
 * context.links, checking each reply's field count and numbers. A device error reaches the
 * caller's `failure` with the device's own code and text. A reply of the wrong shape becomes
 * kBadDeviceReply with the unreadable-reply text. keepZFile builds on readZSignatures to write a
 * closed Z's file into the signature folder only when it is missing.
 */
#include "component/device_records.h"

#include "common/codec.h"
#include "common/device/result_codes.h"
#include "common/number_text.h"
#include "component/component_texts.h"
#include "component/signature_files.h"

namespace fs = std::filesystem;

namespace quon::component {
namespace {

// Fills `failure` only for a reply that is not OK, and returns true so that callers can return at
// once.
bool failed(const DeviceReply& reply, DeviceFailure& failure) {
    if (reply.ok()) return false;
    failure = {reply.code, reply.text};
    return true;
}

void unreadable(DeviceFailure& failure) { failure = {kBadDeviceReply, utf8ToWin1253(texts::kUnreadableReply)}; }

}  // namespace

std::optional<DeviceStatus> readStatus(ComponentContext& context, const std::string& port, DeviceFailure& failure) {
    DeviceReply reply = context.links.request(port, "a/");
    if (failed(reply, failure)) return std::nullopt;
    // The "a/" reply: field 3 the serial, 4 the open Z, 5 the total count, 6 today's count. An
    // empty serial or any field that is not a number makes the whole reply unreadable.
    auto openZ = parseWholeNumber(reply.field(4));
    auto total = parseWholeNumber(reply.field(5));
    auto today = parseWholeNumber(reply.field(6));
    if (reply.field(3).empty() || !openZ || !total || !today) {
        unreadable(failure);
        return std::nullopt;
    }
    return DeviceStatus{reply.field(3), *openZ, *total, *today};
}

std::optional<std::vector<ZRecord>> readZRecords(ComponentContext& context, const std::string& port,
                                                 const std::string& serial, long long from, long long to,
                                                 DeviceFailure& failure) {
    std::vector<ZRecord> records;
    // An empty range such as 5..4 gives an empty list without asking the device.
    if (to < from) return records;
    DeviceReply reply = context.links.request(port, "R/" + std::to_string(from) + "/" + std::to_string(to) + "/");
    if (failed(reply, failure)) return std::nullopt;
    auto count = parseWholeNumber(reply.field(3));
    // Field 3 holds the count and the records follow from field 4, so a count of 2 needs at least
    // 6 fields. One record that fails to parse fails the whole read.
    if (!count || reply.fields.size() < static_cast<std::size_t>(4 + *count)) {
        unreadable(failure);
        return std::nullopt;
    }
    for (long long i = 0; i < *count; ++i) {
        auto z = parseDeviceZRecord(reply.field(static_cast<std::size_t>(4 + i)), serial);
        if (!z) {
            unreadable(failure);
            return std::nullopt;
        }
        records.push_back(*z);
    }
    return records;
}

std::optional<std::vector<std::string>> readZSignatures(ComponentContext& context, const std::string& port,
                                                        long long zNumber, DeviceFailure& failure) {
    DeviceReply reply = context.links.request(port, "l/" + formatPattern(zNumber, "0000") + "/");
    if (failed(reply, failure)) return std::nullopt;
    // The count sits in field 4 and the signature lines start at field 5; fields beyond the count
    // are ignored.
    auto count = parseWholeNumber(reply.field(4));
    if (!count || reply.fields.size() < static_cast<std::size_t>(5 + *count)) {
        unreadable(failure);
        return std::nullopt;
    }
    return std::vector<std::string>(reply.fields.begin() + 5, reply.fields.begin() + 5 + *count);
}

bool keepZFile(ComponentContext& context, const std::string& port, const ZRecord& z, DeviceFailure& failure) {
    fs::path folder = context.folder.signatureFolder();
    std::error_code ec;
    // An error while checking counts as absent, so the signatures are asked for and the file is
    // written.
    if (fs::exists(folder / zFileNameOf(z), ec)) return true;
    auto lines = readZSignatures(context, port, std::stoll(z.zNumber), failure);
    if (!lines) return false;
    if (auto written = writeZFile(folder, zFileNameOf(z), formatZFile(z, *lines)); !written) {
        // A write failure becomes kFilesNotWritten: kFilesProblem followed by the writer's reason,
        // converted to Windows-1253.
        failure = {kFilesNotWritten, utf8ToWin1253(texts::kFilesProblem + written.error())};
        return false;
    }
    return true;
}

}  // namespace quon::component
