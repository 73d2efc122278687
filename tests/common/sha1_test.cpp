/*
 * Checks the SHA-1 digest, which comes out as uppercase hex, against known answers. It also checks
 * that hashing in pieces matches hashing all at once, and checks HMAC-SHA1 against known answers.
 */
#include "common/sha1.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

using namespace std::string_literals;

TEST(Sha1, StandardVectors) {
    struct Case {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(1'000'000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const auto& c : cases) EXPECT_EQ(sha1Hex(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(Sha1, PiecesGiveTheDigestOfTheWholeAndTheObjectStartsAfresh) {
    // The s suffix keeps the bytes after the NUL, which a plain literal would cut off.
    std::string bytes = "line 1\r\n\xE1\xE2\xE3 \0 binary"s;
    Sha1 sha;
    sha.update(bytes.substr(0, 5)).update(bytes.substr(5));
    EXPECT_EQ(sha.finishHex(), sha1Hex(bytes));
    // After finishHex the object starts afresh, so hashing 'abc' next gives the digest of 'abc'
    // alone.
    EXPECT_EQ(sha.update("abc").finishHex(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(Sha1, HmacRfc2202Vectors) {
    EXPECT_EQ(hmacSha1Hex(std::string(20, '\x0b'), "Hi There"), "B617318655057264E28BC0B6FB378C8EF146BE00");
    EXPECT_EQ(hmacSha1Hex("Jefe", "what do ya want for nothing?"), "EFFCDF6AE5EB2FA2D27416D5F184DF9C259A7C79");
    // An 80-byte key is longer than the 64-byte block, so HMAC must hash the key first.
    EXPECT_EQ(hmacSha1Hex(std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "AA4AE5E15272D00E95705637CE8A3B55ED402112");
}

}  // namespace
}  // namespace quon
