#include "driver/greek/keyboard_translate.h"

#include "common/codec.h"

namespace quon {

namespace {

constexpr std::string_view kLatin = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Position by position with kLatin; Q, W and q sit on no Greek letter (a
// space), w on the final sigma. P pairs with Ρ and R with Π.
constexpr std::string_view kGreekUtf8 = "ΑΒΨΔΕΦΓΗΙΞΚΛΜΝΟΡ ΠΣΤΘΩ ΧΥΖαβψδεφγηιξκλμνορ πστθωςχυζ";

const std::string& greekKeys() {
    static const std::string keys = utf8ToWin1253(kGreekUtf8);
    return keys;
}

}  // namespace

std::string TranslateGreekToLatin(std::string_view text) {
    const std::string& greek = greekKeys();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        std::size_t at = c == ' ' ? std::string::npos : greek.find(c);
        out += at == std::string::npos ? c : kLatin[at];
    }
    return out;
}

}  // namespace quon
