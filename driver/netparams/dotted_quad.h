#pragma once
// The address test of the network settings window.

#include <string_view>

namespace quon {

// True when the text, split at ".", gives exactly four parts and every part
// reads as a number: one or more of the digits 0-9, nothing else. A part is
// not compared with any range (300 passes: the device itself refuses it), and
// an empty part fails. Signs, blanks, fractions and exponents are not taken,
// although the system's number reader (parseWholeNumber) takes the first
// three: the parts go to the device as typed, and it reads digits only.
bool isDottedQuad(std::string_view text);

}  // namespace quon
