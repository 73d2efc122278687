#pragma once
// The one place where bytes become Unicode and back. Files stay Windows-1253
// bytes everywhere else; widgets get UTF-8.

#include <string>
#include <string_view>

namespace quon {

// Windows-1253 bytes to UTF-8 for showing. The bytes that code page leaves
// undefined map to the Unicode character of the same number, so that
// utf8ToWin1253 gives them back unchanged.
std::string win1253ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1253; a character the code page lacks becomes "?".
std::string utf8ToWin1253(std::string_view text);

// The first character of `text` that Windows-1253 cannot hold (or the first
// byte that is not UTF-8), as it stands in `text`; empty when all fit. An
// editor refuses it instead of storing "?".
std::string firstLackingWin1253(std::string_view text);

// True when every byte belongs to a well-formed UTF-8 sequence (plain ASCII
// is). Windows-1253 Greek almost never is: its letters lie above 0xC0, where
// UTF-8 wants continuation bytes below 0xC0 after each.
bool isWellFormedUtf8(std::string_view bytes);

// The whole byte range from Windows-1253 to DOS Greek (code page 737), one
// byte for one byte, as the Windows OEM conversion of a Greek system does; a
// character code page 737 lacks becomes "?". Not the 63-letter converter of
// the signing engine.
std::string win1253ToCp737(std::string_view bytes);

}  // namespace quon
