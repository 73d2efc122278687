#pragma once
// Signature selection: when a marker text is configured (the "SiF" value),
// only documents that carry it are signed, and the marker is taken out of the
// document before it is signed.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/text_file.h"

namespace quon {

// The marker that places the whole signature in split form; a document keeps
// it, so that it receives the signature there.
inline constexpr std::string_view kWholeSignatureSplitMarker = "$*77";

// The marker text of a "SiF" value: its ","-items joined in order, an item
// that is a number from 0 to 255 standing for the character with that code
// ("27,64" is ESC "@"). Empty when there is no marker.
std::string SignFlagText(std::string_view signFlag);

// True when the file contains the marker (straddling pieces too); every
// occurrence is then removed, unless the marker is "$*77", and the file is
// rewritten exactly, with nothing added. A file that cannot be read or
// rewritten is an error, never a silent "not to be signed".
Result<bool> FindAndStripFlag(const std::filesystem::path& file, std::string_view marker,
                              std::size_t pieceSize = kPieceSize);

// Is the spool job to be signed? Always, when `signFlag` is empty; otherwise
// when its job file carries the marker, which is then stripped.
Result<bool> CheckSignFlag(const std::filesystem::path& spoolFolder, std::string_view jobName,
                           std::string_view signFlag, std::size_t pieceSize = kPieceSize);

}  // namespace quon
