/*
 * Decides whether a spool job is signed. CheckSignFlag turns the "SiF" value into marker text, and
 * FindAndStripFlag searches the job file piece by piece and rewrites it without the marker.
 */
#include "driver/engine/sign_flag.h"

#include "common/number_text.h"
#include "driver/engine/stream_search.h"

namespace quon {

std::string SignFlagText(std::string_view signFlag) {
    std::string marker;
    if (signFlag.empty()) return marker;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = signFlag.find(',', start);
        std::string_view item = signFlag.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                       : comma - start);
        // An item that reads as a number from 0 to 255 becomes one byte; any other item, such as
        // "300" or "A", is kept as literal text.
        auto code = parseWholeNumber(item);
        if (code && *code >= 0 && *code <= 255) {
            marker.push_back(static_cast<char>(static_cast<unsigned char>(*code)));
        } else {
            marker.append(item);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return marker;
}

Result<bool> FindAndStripFlag(const std::filesystem::path& file, std::string_view marker, std::size_t pieceSize) {
    auto found = fileContains(file, marker, pieceSize);
    // A read failure, or a file without the marker, is returned as it is.
    if (!found || !*found) return found;
    // "$*77" is reported found but stays in the file, so the signature is later placed there.
    if (marker.empty() || marker == kWholeSignatureSplitMarker) return true;
    Status stripped = replaceInFile(file, marker, "", pieceSize);
    if (!stripped) return Result<bool>::failure(stripped.error());
    return true;
}

Result<bool> CheckSignFlag(const std::filesystem::path& spoolFolder, std::string_view jobName,
                           std::string_view signFlag, std::size_t pieceSize) {
    if (signFlag.empty()) return true;
    return FindAndStripFlag(spoolFolder / std::string(jobName), SignFlagText(signFlag), pieceSize);
}

}  // namespace quon
