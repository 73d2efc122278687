/*
 * Translates ELOT 928 bytes to Windows-1253 through a 96-entry table for the bytes 0xA0 to 0xFF.
 * The table is built once from iconv's ISO-8859-7 decoding followed by the shared UTF-8 to
 * Windows-1253 encoder. Bytes below 0xA0 pass through untouched.
 */
#include "component/elot.h"

#include <array>
#include <iconv.h>

#include "common/codec.h"

namespace quon::component {
namespace {

// The Windows-1253 byte for each ELOT 928 byte from 0xA0 up.
std::array<char, 96> makeTable() {
    std::array<char, 96> table{};
    iconv_t cd = ::iconv_open("UTF-8", "ISO-8859-7");
    for (int i = 0; i < 96; ++i) {
        char in = static_cast<char>(0xA0 + i);
        // Each entry starts as its own byte, so a byte that iconv cannot decode maps to itself,
        // and so does one that has no single Windows-1253 byte or that encodes as "?". When
        // iconv_open fails, the whole table is the identity.
        table[i] = in;
        if (cd == reinterpret_cast<iconv_t>(-1)) continue;
        char out[8];
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) continue;
        std::string converted = utf8ToWin1253(std::string_view(out, sizeof out - outLeft));
        if (converted.size() == 1 && converted != "?") table[i] = converted[0];
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
    return table;
}

}  // namespace

std::string elotToWin1253(std::string bytes) {
    static const std::array<char, 96> table = makeTable();
    for (char& c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0xA0) c = table[b - 0xA0];
    }
    return bytes;
}

}  // namespace quon::component
