/*
 * Computes SHA-1 digests through OpenSSL's EVP interface, and HMAC-SHA1 on top of them, as
 * upper-case hex. A Sha1 object holds one digest context that update may feed any number of times.
 * finish returns the digest and starts the context afresh, so the same object can hash another
 * message.
 */
#include "common/sha1.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace quon {

struct Sha1::State {
    EVP_MD_CTX* context = nullptr;
};

Sha1::Sha1() : state_(std::make_unique<State>()) {
    state_->context = EVP_MD_CTX_new();
    // Only an out-of-memory OpenSSL fails here; nothing sensible can go on.
    if (!state_->context || EVP_DigestInit_ex(state_->context, EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("SHA-1 unavailable");
}

Sha1::~Sha1() { EVP_MD_CTX_free(state_->context); }

Sha1& Sha1::update(std::string_view bytes) {
    EVP_DigestUpdate(state_->context, bytes.data(), bytes.size());
    return *this;
}

Sha1Digest Sha1::finish() {
    Sha1Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->context, digest.data(), &length);
    EVP_DigestInit_ex(state_->context, EVP_sha1(), nullptr);
    return digest;
}

std::string Sha1::finishHex() { return toHex(finish()); }

std::string toHex(const Sha1Digest& digest) {
    // Each byte gives two upper-case characters, high nibble first: 0x0A gives "0A", and 20 bytes
    // give 40 characters.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(40);
    for (std::uint8_t b : digest) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xF]);
    }
    return hex;
}

std::string sha1Hex(std::string_view bytes) { return Sha1().update(bytes).finishHex(); }

std::string hmacSha1Hex(std::string_view key, std::string_view bytes) {
    constexpr std::size_t kBlock = 64;
    std::string block(kBlock, '\0');
    // Keys longer than the 64-byte SHA-1 block are first hashed to 20 bytes, and the key or its
    // hash is padded with zeros to the block.
    if (key.size() > kBlock) {
        Sha1Digest hashed = Sha1().update(key).finish();
        std::copy(hashed.begin(), hashed.end(), block.begin());
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    std::string inner(kBlock, '\0'), outer(kBlock, '\0');
    for (std::size_t i = 0; i < kBlock; ++i) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    // The inner digest is SHA-1 of the inner pad followed by the message; the result is SHA-1 of
    // the outer pad followed by that digest.
    Sha1Digest innerDigest = Sha1().update(inner).update(bytes).finish();
    std::string_view innerBytes(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size());
    return Sha1().update(outer).update(innerBytes).finishHex();
}

}  // namespace quon
