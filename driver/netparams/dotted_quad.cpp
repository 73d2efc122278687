/*
 * Splits the text at each "." and accepts it only when it gives exactly four parts, each made of
 * digits.
 */
#include "driver/netparams/dotted_quad.h"

namespace quon {

namespace {

bool isDigits(std::string_view part) {
    if (part.empty()) return false;
    for (char c : part)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool isDottedQuad(std::string_view text) {
    int parts = 0;
    for (;;) {
        const std::size_t dot = text.find('.');
        // A trailing dot leaves an empty last part, so "1.2.3.4." fails here.
        if (!isDigits(text.substr(0, dot))) return false;
        if (++parts > 4) return false;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return parts == 4;
}

}  // namespace quon
