/*
 * Finds a printer's character set and reads document bytes in it. PrinterCharset takes the number
 * from the position's .ini file in the current folder, and codePageOf maps that Windows set code
 * to an iconv code page. decodeForCharset then converts the bytes to UTF-8, using Windows-1253 for
 * any set without a mapping.
 */
#include "driver/output/printer_charset.h"

#include <array>
#include <iconv.h>
#include <limits>

#include "common/codec.h"
#include "common/number_text.h"
#include "common/text_file.h"

namespace quon {

namespace {

// Windows character-set codes and the code page each one reads bytes in.
const char* codePageOf(int charset) {
    switch (charset) {
        case kOemCharset: return "CP737";
        case 162: return "CP1254";
        case 177: return "CP1255";
        case 178: return "CP1256";
        case 186: return "CP1257";
        case 204: return "CP1251";
        case 238: return "CP1250";
        default: return nullptr;  // Greek, default and unknown sets: Windows-1253
    }
}

// A byte the code page leaves undefined becomes "?".
std::string iconvToUtf8(std::string_view bytes, const char* codePage) {
    // When iconv cannot open the code page, the text is read as Windows-1253, the same as for an
    // unknown set.
    iconv_t cd = ::iconv_open("UTF-8", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return win1253ToUtf8(bytes);
    // The 256-entry table converts each byte on its own once per call, and the text is then
    // translated by lookup. Every listed code page maps single bytes, so one byte's result does
    // not depend on its neighbours.
    std::array<std::string, 256> table;
    for (int b = 0; b < 256; ++b) {
        char in[1] = {static_cast<char>(b)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        bool converted = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        table[static_cast<std::size_t>(b)] = converted ? std::string(out, static_cast<std::size_t>(outPtr - out)) : "?";
    }
    ::iconv_close(cd);
    std::string text;
    text.reserve(bytes.size());
    for (char byte : bytes) text += table[static_cast<unsigned char>(byte)];
    return text;
}

}  // namespace

std::filesystem::path printerCharsetPath(int position) { return "printer" + std::to_string(position) + ".ini"; }

int PrinterCharset(int position) {
    std::string content = ReadWholeFile(printerCharsetPath(position));
    // Blanks and line ends around the number are cut off, and a file holding only blanks gives 0.
    std::size_t first = content.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return 0;
    std::size_t last = content.find_last_not_of(" \t\r\n");
    auto value = parseWholeNumber(std::string_view(content).substr(first, last - first + 1));
    // A number outside int's range also gives 0 instead of being cut down.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(*value);
}

std::string decodeForCharset(std::string_view bytes, int charset) {
    const char* codePage = codePageOf(charset);
    return codePage ? iconvToUtf8(bytes, codePage) : win1253ToUtf8(bytes);
}

}  // namespace quon
