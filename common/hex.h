#pragma once
// Bytes as lower-case hexadecimal digits, two a byte: how digests and keys
// travel in headers and names.

#include <cstddef>
#include <string>

namespace quon {

inline std::string lowerHex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

}  // namespace quon
