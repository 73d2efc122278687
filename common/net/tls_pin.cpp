/*
 * Turns a certificate's public key, or a fingerprint a person typed, into the same text, so the
 * two compare as plain strings: both leave through pairs().
 */
#include "common/net/tls_pin.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace quon {

namespace {

constexpr std::size_t kSha256Bytes = 32;

// Each byte as two upper-case hex digits, with ":" between bytes: {0xAB, 0x0C} gives "AB:0C".
std::string pairs(const unsigned char* bytes, std::size_t count) {
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ':';
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0F];
    }
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> publicKeyFingerprint(x509_st* certificate) {
    if (!certificate) return std::nullopt;
    X509_PUBKEY* key = X509_get_X509_PUBKEY(certificate);
    unsigned char* der = nullptr;
    // i2d_X509_PUBKEY allocates the DER bytes into der, which is freed once hashed; a length of
    // zero or less means nothing was written.
    const int length = key ? i2d_X509_PUBKEY(key, &der) : -1;
    if (length <= 0) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    const bool hashed = EVP_Digest(der, static_cast<std::size_t>(length), digest, &digestLength, EVP_sha256(),
                                   nullptr) == 1;
    OPENSSL_free(der);
    if (!hashed || digestLength != kSha256Bytes) return std::nullopt;
    return pairs(digest, digestLength);
}

std::optional<std::string> parseFingerprint(std::string_view text) {
    unsigned char bytes[kSha256Bytes];
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        // A ":" is skipped only after a pair and before another character, so a leading or
        // trailing ":" is refused, while "ab:cd" and "abcd" read alike.
        if (text[i] == ':' && count > 0 && i + 1 < text.size()) ++i;
        // The count check keeps a 33rd pair out of the buffer; a lone last digit is refused here.
        if (i + 1 >= text.size() || count == kSha256Bytes) return std::nullopt;
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[count++] = static_cast<unsigned char>(high * 16 + low);
        i += 2;
    }
    if (count != kSha256Bytes) return std::nullopt;
    return pairs(bytes, count);
}

}  // namespace quon
