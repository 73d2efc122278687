#pragma once
// One record of the fiscal memory on disk: "key=value" lines and a last line
// "seal=" with the HMAC-SHA1 of everything before it under the device's
// secret, so that an edited record is found out. Written to a temporary file,
// flushed and renamed into place.

#include <filesystem>
#include <map>
#include <string>

#include "common/result.h"

namespace quon::emulator {

class Record {
public:
    Record& set(const std::string& key, const std::string& value);
    Record& set(const std::string& key, long long value);
    // Empty when absent.
    std::string text(const std::string& key) const;
    // Nothing when absent or not a number.
    std::optional<long long> number(const std::string& key) const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }

    // The bytes on disk, sealed with `key`.
    std::string serialize(const std::string& sealKey) const;
    // Fails for a missing seal, a wrong seal or a damaged line.
    static Result<Record> parse(const std::string& bytes, const std::string& sealKey);

private:
    std::map<std::string, std::string> values_;
};

// Fails with "missing" when there is no such file.
Result<Record> readRecord(const std::filesystem::path& path, const std::string& sealKey);
Status writeRecord(const std::filesystem::path& path, const Record& record, const std::string& sealKey);

// Creates a folder and makes its entry durable in the parent folder.
Status makeDurableFolder(const std::filesystem::path& folder);

}  // namespace quon::emulator
