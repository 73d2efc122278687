/*
 * Cuts the signature and the QR text into CR LF separated lines whose widths depend on the mode,
 * and can frame the result with two bytes given as integer codes. Every cut goes through part, so
 * text shorter than a cut gives short or empty lines rather than an error.
 */
#include "driver/engine/sign_lines.h"

#include <initializer_list>

#include "common/text_file.h"

namespace quon {
namespace {

// Characters [from, from + count) of the text; fewer, or none, where it ends.
std::string_view part(std::string_view text, std::size_t from, std::size_t count = std::string_view::npos) {
    // The check keeps substr from throwing when from lies past the end.
    return from >= text.size() ? std::string_view() : text.substr(from, count);
}

char code(int value) { return static_cast<char>(static_cast<unsigned char>(value)); }

bool framed(int st, int en) { return st != 0 && en != 0; }

}  // namespace

std::string SignLines(std::string_view signature, int mode) {
    if (signature.empty()) return {};
    std::string lines;
    switch (mode) {
        // Example: 77 characters give 40, CR LF, then 37. 30 characters give 30, CR LF, and
        // nothing after.
        case 1: lines.append(part(signature, 0, 40)).append(kCrLf).append(part(signature, 40)); return lines;
        case 2:
            for (std::size_t from : {0, 20, 40}) lines.append(part(signature, from, 20)).append(kCrLf);
            lines.append(part(signature, 60));
            return lines;
        default: return std::string(signature);
    }
}

std::string QrLines(std::string_view qr, int mode, int st, int en) {
    std::string lines;
    switch (mode) {
        case 1:
            for (std::size_t from : {0, 40, 80}) lines.append(part(qr, from, 40)).append(kCrLf);
            break;
        case 2:
            for (std::size_t from : {0, 20, 40, 60, 80}) lines.append(part(qr, from, 20)).append(kCrLf);
            lines.append(part(qr, 100)).append(kCrLf);
            break;
        default: lines.assign(qr); break;
    }
    // Unlike wrapSignature, an empty QR text is framed too, around the empty lines that modes 1
    // and 2 still produce.
    if (framed(st, en)) return code(st) + lines + code(en);
    return lines;
}

std::string wrapSignature(std::string_view signature, int st, int en) {
    if (signature.empty() || !framed(st, en)) return std::string(signature);
    return code(st) + std::string(signature) + code(en);
}

}  // namespace quon
