#pragma once
// Handing a device's tax files to the tax authority's server (webServer).
//
// What goes: for every Z of the device neither sent nor set aside, its
// "_c.txt" file and the "_e.txt" files of the documents of that Z, in one
// multipart/form-data POST: fields "serial", "z" and "key", then one "file"
// part per file, by name. The key names that Z's files for good,
//   <serial>-<Z number, 4 digits>-<SHA-256 of the files, 64 hex digits>
// (the hash over each file's name, a NUL, its bytes and a NUL, in the order
// sent), and travels as the header "Idempotency-Key" too: a request repeated
// after a kill is the same request to the server, which answers 409.
// With no Z pending, a call may still contact the server with the serial
// alone, to learn when to call again.
// The answers and what they mean: tax_answer.h. A Z refused for good is set
// aside (upload_ledger.h) and the round goes on with the next one; an answer
// that says "later", or none at all, ends the round with every file kept.
// When a tax-authority key is stored for the device, the header
// "X-Quon-Signature: hmac-sha256=<hex>" carries the HMAC of the body with it;
// the key itself never travels.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "common/device/result_codes.h"
#include "component/component_folder.h"
#include "component/key_store.h"
#include "component/tax_answer.h"

namespace quon::component {

// The outcome codes (kUpload...) are in common/device/result_codes.h.

struct RefusedZ {
    std::string zFile;   // the "_c.txt" name
    long status = 0;     // the server's HTTP status
    std::string answer;  // the answer's summary (UTF-8)
};

struct UploadOutcome {
    std::int16_t code = kUploadSent;
    int intervalMinutes = 0;        // from the last answer; 0 when no answer came
    std::vector<std::string> sent;  // names of the files the server has now
    std::vector<RefusedZ> refused;  // Zs set aside in this round
    std::string detail;             // for the user: what failed (UTF-8)
    bool succeeded() const { return code == kUploadSent || code == kUploadNothingPending; }
};

class TaxUploader {
public:
    TaxUploader(const ComponentFolder& folder, const KeyStore& keys, long timeoutMs = 30000,
                std::chrono::milliseconds lockWait = std::chrono::seconds(5));

    // Sends every pending Z of `serial`. With `contactWhenIdle`, a device
    // with nothing pending still asks the server for the next interval.
    UploadOutcome send(const std::string& serial, const std::string& webServer, bool contactWhenIdle) const;

    // The "_c.txt" names of the device neither accepted by the server nor set aside.
    std::vector<std::string> pendingZFiles(const std::string& serial) const;
    // The "_c.txt" names of the device the server has; the "_e.txt" files of
    // those Zs went with them.
    std::vector<std::string> sentNames(const std::string& serial) const;
    // The "_c.txt" names of the device the server refused for good.
    std::vector<std::string> setAsideNames(const std::string& serial) const;

private:
    const ComponentFolder& folder_;
    const KeyStore& keys_;
    long timeoutMs_;
    std::chrono::milliseconds lockWait_;
};

// The key of a Z's request: serial, Z number and the hash of its files.
std::string uploadKey(const std::string& serial, long long zNumber,
                      const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace quon::component
