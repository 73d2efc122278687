#pragma once
// The tax-authority key of each device, given through inputMinistryKey. It
// is a secret: kept in its own file readable by the owner alone (folder 0700,
// file 0600), never logged, never shown, never put in a message.

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"

namespace quon::component {

class KeyStore {
public:
    explicit KeyStore(std::filesystem::path folder);

    Status store(const std::string& serial, const std::string& key);
    // Nothing when no key was given for this device.
    std::optional<std::string> load(const std::string& serial) const;

private:
    std::filesystem::path fileOf(const std::string& serial) const;
    std::filesystem::path folder_;
};

// HMAC-SHA-256 of `data` with `key`, 64 lower-case hex digits. The upload
// proves the key with it instead of sending the key itself.
std::string hmacSha256Hex(const std::string& key, std::string_view data);

}  // namespace quon::component
