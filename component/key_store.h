#pragma once
// The tax-authority key of each device, given through inputMinistryKey. It
// is a secret of the shop: kept in its own file that the shop's group alone
// may read (folder 2770, file 0660, as every record of the shop), since any
// of its staff uploads the device's files; never logged, never shown, never
// put in a message.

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
