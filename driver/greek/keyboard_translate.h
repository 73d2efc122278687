#pragma once
// Greek letters to the Latin letters on the same keys of the Greek keyboard,
// used to compare texts such as serial numbers that may have been typed with
// either layout. Texts are Windows-1253 bytes.

#include <string>
#include <string_view>

namespace quon {

// Same length as the input; spaces stay, characters without a key pass unchanged.
std::string TranslateGreekToLatin(std::string_view text);

}  // namespace quon
