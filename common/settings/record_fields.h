#pragma once
// Fields of the fixed-length record files: little-endian integers and ANSI
// texts padded with spaces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quon {

inline void putInt32(std::string& record, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) record += static_cast<char>((bits >> shift) & 0xFF);
}

inline std::int32_t getInt32(std::string_view record, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[at + i])) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

// The text cut to `width` bytes or padded with spaces to it.
inline void putPadded(std::string& record, std::string_view text, std::size_t width) {
    const std::string_view kept = text.substr(0, width);
    record.append(kept);
    record.append(width - kept.size(), ' ');
}

// The field without its trailing spaces.
inline std::string getPadded(std::string_view record, std::size_t at, std::size_t width) {
    std::string_view field = record.substr(at, width);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return std::string(field);
}

}  // namespace quon
