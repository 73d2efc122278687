/*
 * Builds a 1-bit BMP in memory: a 14-byte file header, a 40-byte info header and a two-entry
 * palette, then the pixel rows, all little-endian through put16 and put32. Rows are stored from
 * the bottom of the picture up, each padded to a multiple of four bytes, and a set bit means white
 * (palette index 1).
 */
#include "driver/output/bmp_image.h"

#include <cstdint>

namespace quon {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Two palette entries of four bytes each: blue, green, red and a reserved byte.
constexpr std::uint32_t kPaletteSize = 2 * 4;
constexpr std::int32_t kPixelsPerMetre = 3780;  // 96 dpi

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

}  // namespace

std::string encodeMonochromeBmp(int width, int height, const std::function<bool(int x, int y)>& isBlack) {
    // Whole 32-bit words per row: width 33 gives (33 + 31) / 32 = 2 words, 8 bytes; width 32 gives
    // 4 bytes.
    const auto rowBytes = static_cast<std::uint32_t>(((width + 31) / 32) * 4);  // rows padded to 4 bytes
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    // 14 + 40 + 8 = 62, where the pixel rows begin.
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;

    std::string out;
    out.reserve(pixelOffset + pixelBytes);
    out += "BM";
    put32(out, pixelOffset + pixelBytes);
    put32(out, 0);
    put32(out, pixelOffset);

    put32(out, kInfoHeaderSize);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));  // positive: rows stored bottom-up
    put16(out, 1);                                   // planes
    put16(out, 1);                                   // bits per pixel
    put32(out, 0);                                   // no compression
    put32(out, pixelBytes);
    put32(out, static_cast<std::uint32_t>(kPixelsPerMetre));
    put32(out, static_cast<std::uint32_t>(kPixelsPerMetre));
    put32(out, 2);  // colours used
    put32(out, 2);  // colours important

    put32(out, 0x00000000);  // index 0: black
    put32(out, 0x00FFFFFF);  // index 1: white

    // The positive height makes the first stored row the bottom one, so y runs from height - 1
    // down to 0 and isBlack still sees (0, 0) as the top-left pixel.
    for (int y = height - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            // Rows start all zero (black, and the padding bits stay zero); only white pixels set a
            // bit, most significant first: x = 9 sets byte 1 with mask 0x40.
            if (!isBlack(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        }
        out += row;
    }
    return out;
}

}  // namespace quon
