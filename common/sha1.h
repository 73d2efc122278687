#pragma once
// SHA-1, as the signing device uses it for signatures (OpenSSL underneath).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quon {

using Sha1Digest = std::array<std::uint8_t, 20>;

// Fed piece by piece: a document of megabytes followed by the signature's
// fields, or a file read in pieces.
class Sha1 {
public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;

    Sha1& update(std::string_view bytes);
    // The digest of everything fed; the object starts afresh afterwards.
    Sha1Digest finish();
    std::string finishHex();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// 40 upper-case hexadecimal digits.
std::string sha1Hex(std::string_view bytes);
std::string toHex(const Sha1Digest& digest);

// HMAC-SHA1 (RFC 2104) as 40 upper-case hexadecimal digits.
std::string hmacSha1Hex(std::string_view key, std::string_view bytes);

}  // namespace quon
