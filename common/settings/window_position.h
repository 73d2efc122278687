#pragma once
// frmPrint.pos: where the status window was when it last closed. 8 bytes, no
// text: the left edge at offset 0 and the top edge at offset 4, each a signed
// 32-bit little-endian number of twips. The name has no folder, so the file
// lies in the process's current folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace quon {

inline constexpr const char* kWindowPositionFileName = "frmPrint.pos";

struct WindowPosition {
    std::int32_t left = 0;  // twips
    std::int32_t top = 0;   // twips
    bool operator==(const WindowPosition&) const = default;
};

std::string encodeWindowPosition(const WindowPosition& position);
// A shorter text reads as if it went on with zero bytes, as a binary read
// past the end of a file does; bytes after the eighth are not looked at.
WindowPosition decodeWindowPosition(std::string_view bytes);

// The position in the file; 0, 0 when it is missing or cannot be read.
WindowPosition readWindowPosition(const std::filesystem::path& file);
Status writeWindowPosition(const std::filesystem::path& file, const WindowPosition& position);

}  // namespace quon
