#pragma once
// The character set a printer prints graphic documents with. A file
// "printer" + the printer's position in the system's printer list + ".ini"
// in the current folder may hold it as a number (Windows character-set codes:
// 161 Greek, 255 OEM, ...).

#include <filesystem>
#include <string>
#include <string_view>

namespace quon {

inline constexpr int kGreekCharset = 161;
inline constexpr int kOemCharset = 255;

std::filesystem::path printerCharsetPath(int position);

// The number in the position's file; 0 (none) when the file is missing,
// empty or holds no number. Blanks and line ends around the number are
// allowed; a fraction is dropped.
int PrinterCharset(int position);

// Document bytes as the printer's font shows them in that character set,
// as UTF-8. 0 means the font's own, which on a Greek system reads the
// documents as Windows-1253; 255 (OEM) reads them as DOS Greek (code page
// 737). An unknown character set is read as the font's own.
std::string decodeForCharset(std::string_view bytes, int charset);

}  // namespace quon
