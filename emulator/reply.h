#pragma once
// Device replies: the letter, the code, the text, then the data fields, each
// ended by "/" (COMMANDS.md). Texts are written here in UTF-8 and leave the
// device as Windows-1253.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quon::emulator {

std::string okReply(char letter, const std::vector<std::string>& data = {});
// `utf8Text` must not hold "/"; any that does becomes "-".
std::string errorReply(char letter, std::int16_t code, std::string_view utf8Text);

// The standard text of a code (COMMANDS.md), UTF-8.
std::string_view errorText(std::int16_t code);
std::string errorReply(char letter, std::int16_t code);

}  // namespace quon::emulator
