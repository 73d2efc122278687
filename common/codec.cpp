/*
 * Converts between Windows-1253 bytes, UTF-8 text and code page 737 through tables built once, on
 * first use. Each of the 256 bytes gets its UTF-8 form from iconv, or the code point of the same
 * number where the code page defines none. A reverse map from code point to byte serves the UTF-8
 * direction. forEachCharacter walks UTF-8 text one sequence at a time and underlies both
 * utf8ToWin1253 and firstLackingWin1253, while isWellFormedUtf8 checks strictly without the
 * tables.
 */
#include "common/codec.h"

#include <array>
#include <iconv.h>
#include <optional>
#include <unordered_map>

namespace quon {

namespace {

// Converts one byte with iconv; nothing when the target lacks it.
std::string convertByte(const char* from, const char* to, unsigned char byte) {
    // iconv_open takes the target first; a descriptor is opened and closed per byte, which happens
    // only while the tables are built.
    iconv_t cd = ::iconv_open(to, from);
    // An empty result tells the caller the byte has no form in the target.
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    std::size_t rc = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    // A byte with no mapping in the target fails here, so the caller falls back or writes "?".
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return {};
    return std::string(out, static_cast<std::size_t>(outPtr - out));
}

// Expects one complete sequence; its length picks the masks. Example: CE 91 gives (0x0E << 6) |
// 0x11 = 0x391.
char32_t decodeUtf8(std::string_view s) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.size() == 1) return b(0);
    if (s.size() == 2) return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    if (s.size() == 3) return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
}

// Called here only with values below 256, so it yields one or two bytes. Example: 0xA0 gives
// 0xC0|2 = C2, then 0x80|0x20 = A0.
std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

struct Tables {
    std::array<std::string, 256> toUtf8;
    std::unordered_map<char32_t, char> fromUnicode;
    std::array<char, 256> toCp737{};

    Tables() {
        for (int b = 0; b < 256; ++b) {
            auto byte = static_cast<unsigned char>(b);
            std::string utf8 = b < 0x80 ? std::string(1, static_cast<char>(b)) : convertByte("CP1253", "UTF-8", byte);
            // An undefined byte keeps its own number as code point, so utf8ToWin1253 gives it back
            // unchanged.
            if (utf8.empty()) utf8 = encodeUtf8(static_cast<char32_t>(b));
            toUtf8[byte] = utf8;
            // Keyed by code point, so lookups compare characters, not byte spellings; emplace
            // keeps the first byte if two decode alike.
            fromUnicode.emplace(decodeUtf8(utf8), static_cast<char>(b));

            std::string oem = b < 0x80 ? std::string(1, static_cast<char>(b)) : convertByte("CP1253", "CP737", byte);
            // Only a one-byte result counts; anything else becomes "?".
            toCp737[byte] = oem.size() == 1 ? oem[0] : '?';
        }
    }
};

const Tables& tables() {
    // A function-local static, built once on the first call.
    static const Tables t;
    return t;
}

// Length of the UTF-8 sequence starting with `lead`, 0 when it cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // Continuation bytes 0x80-0xBF and leads 0xF8-0xFF start nothing.
    return 0;
}

// The length of the valid UTF-8 sequence at `i`, 0 when there is none.
std::size_t validSequenceAt(std::string_view text, std::size_t i) {
    const std::size_t len = sequenceLength(static_cast<unsigned char>(text[i]));
    // A sequence cut off by the end of the text counts as invalid.
    bool valid = len != 0 && i + len <= text.size();
    for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    return valid ? len : 0;
}

// Each character of `text` in turn: its Windows-1253 byte, or nothing; false from `visit` stops.
template <class Visit>
void forEachCharacter(std::string_view text, Visit visit) {
    const auto& t = tables();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = validSequenceAt(text, i);
        if (len == 0) {
            // A byte that starts no valid sequence is reported alone, with no Windows-1253 byte,
            // and the walk resumes at the next byte.
            if (!visit(text.substr(i, 1), std::optional<char>())) return;
            ++i;
            continue;
        }
        const std::string_view character = text.substr(i, len);
        auto it = t.fromUnicode.find(decodeUtf8(character));
        if (!visit(character, it != t.fromUnicode.end() ? std::optional<char>(it->second) : std::nullopt)) return;
        i += len;
    }
}

}  // namespace

std::string win1253ToUtf8(std::string_view bytes) {
    const auto& t = tables();
    std::string out;
    // Greek bytes each take two UTF-8 bytes, hence twice the input.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) out += t.toUtf8[static_cast<unsigned char>(c)];
    return out;
}

std::string utf8ToWin1253(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    forEachCharacter(text, [&out](std::string_view, std::optional<char> byte) {
        out += byte.value_or('?');
        return true;
    });
    return out;
}

std::string firstLackingWin1253(std::string_view text) {
    std::string lacking;
    forEachCharacter(text, [&lacking](std::string_view character, std::optional<char> byte) {
        if (byte) return true;
        // The first lacking sequence, or the lone invalid byte, as it stands in the text;
        // returning false stops the walk.
        lacking = character;
        return false;
    });
    return lacking;
}

bool isWellFormedUtf8(std::string_view bytes) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range excludes overlong forms, surrogates and
        // code points beyond U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        // Leads C0, C1 and F5-FF get no length and fail below.
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            // Example: ED A0 80 would decode to 0xD800, a surrogate; its second byte A0 is above
            // 9F, so it fails.
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // A sequence truncated at the end makes the whole text ill-formed.
        if (length == 0 || i + length > bytes.size()) return false;
        if (at(i + 1) < low || at(i + 1) > high) return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((at(i + k) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

std::string win1253ToCp737(std::string_view bytes) {
    const auto& t = tables();
    // Copied, then mapped in place: the output is always as long as the input.
    std::string out(bytes);
    for (char& c : out) c = t.toCp737[static_cast<unsigned char>(c)];
    return out;
}

}  // namespace quon
