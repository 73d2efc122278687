#pragma once
// ELOT 928 (ISO-8859-7) documents become Windows-1253 before signing, so the
// signature files of a device are all in one code page. The two differ in a
// handful of bytes (the accented capitals, quotes, currency signs); a byte
// ELOT 928 leaves undefined passes unchanged.

#include <string>
#include <string_view>

namespace quon::component {

// Converted in place: a document may be hundreds of megabytes.
std::string elotToWin1253(std::string bytes);

}  // namespace quon::component
