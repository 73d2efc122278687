/*
 * Stores the status window's last left and top edges as two 32-bit numbers in an 8-byte file.
 */
#include "common/settings/window_position.h"

#include "common/settings/record_fields.h"
#include "common/text_file.h"

namespace quon {

std::string encodeWindowPosition(const WindowPosition& position) {
    std::string bytes;
    putInt32(bytes, position.left);
    putInt32(bytes, position.top);
    return bytes;
}

WindowPosition decodeWindowPosition(std::string_view bytes) {
    std::string whole(bytes.substr(0, 8));
    // A 5-byte file keeps its first 4 bytes as left, and gets top from its fifth byte plus three
    // zero bytes.
    whole.resize(8, '\0');
    return {getInt32(whole, 0), getInt32(whole, 4)};
}

WindowPosition readWindowPosition(const std::filesystem::path& file) {
    auto bytes = readFile(file);
    if (!bytes) return {};
    return decodeWindowPosition(*bytes);
}

Status writeWindowPosition(const std::filesystem::path& file, const WindowPosition& position) {
    return replaceFile(file, encodeWindowPosition(position));
}

}  // namespace quon
