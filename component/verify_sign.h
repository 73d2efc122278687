#pragma once
// Checking a signed document from its signature files alone.

#include <filesystem>

namespace quon::component {

// True when the "_b.txt" beside `signedFile` (an "_a.txt" path; the other
// suffixes are accepted too) holds a well-formed signature whose hash is that
// of the "_a.txt" bytes with the signature's own fields. A missing or
// unreadable file, or any changed byte in either, gives false.
bool verifySignatureFiles(const std::filesystem::path& signedFile);

}  // namespace quon::component
