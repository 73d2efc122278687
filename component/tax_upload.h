#pragma once
// Handing a device's tax files to the tax authority's server (webServer).
//
// What goes: for every Z of the device not yet sent, its "_c.txt" file and
// the "_e.txt" files of the documents of that Z, in one multipart/form-data
// POST (fields "serial" and "z", then one "file" part per file, by name).
// With no Z pending, a call may still contact the server with the serial
// alone, to learn when to call again.
// The answer: any 2xx status is acceptance; the first line of the body, when
// it is a whole number, is the number of minutes until the next contact
// (kDefaultIntervalMinutes otherwise, at most kMaxIntervalMinutes).
// When a tax-authority key is stored for the device, the header
// "X-Quon-Signature: hmac-sha256=<hex>" carries the HMAC of the body with it;
// the key itself never travels.

#include <cstdint>
#include <string>
#include <vector>

#include "common/device/result_codes.h"
#include "component/component_folder.h"
#include "component/key_store.h"

namespace quon::component {

// The outcome codes (kUpload...) are in common/device/result_codes.h.
inline constexpr int kDefaultIntervalMinutes = 60;
inline constexpr int kMaxIntervalMinutes = 546;  // what quonUpdater's 16-bit due test can hold

struct UploadOutcome {
    std::int16_t code = kUploadSent;
    int intervalMinutes = 0;        // from the last answer; 0 when no answer came
    std::vector<std::string> sent;  // names of the files the server accepted
    std::string detail;             // for the user: what failed (UTF-8)
    bool succeeded() const { return code == kUploadSent || code == kUploadNothingPending; }
};

class TaxUploader {
public:
    TaxUploader(const ComponentFolder& folder, const KeyStore& keys, long timeoutMs = 30000);

    // Sends every pending Z of `serial`. With `contactWhenIdle`, a device
    // with nothing pending still asks the server for the next interval.
    UploadOutcome send(const std::string& serial, const std::string& webServer, bool contactWhenIdle) const;

    // The "_c.txt" names of the device not yet accepted by the server.
    std::vector<std::string> pendingZFiles(const std::string& serial) const;
    // The "_c.txt" names of the device the server has accepted; the "_e.txt"
    // files of those Zs went with them.
    std::vector<std::string> sentNames(const std::string& serial) const;

private:
    bool noteSent(const std::string& serial, const std::vector<std::string>& names) const;

    const ComponentFolder& folder_;
    const KeyStore& keys_;
    long timeoutMs_;
};

}  // namespace quon::component
