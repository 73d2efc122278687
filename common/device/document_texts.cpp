/*
 * Builds the Greek UTF-8 messages for files that cannot be signed, and names the kinds of such
 * files.
 */
#include "common/device/document_texts.h"

#include "common/device/ibox.h"

namespace quon {

std::string documentTooLargeText(const std::string& path, std::uintmax_t size) {
    // Both size and limit are written as plain decimal byte counts.
    return "Το παραστατικό " + path + " είναι πολύ μεγάλο για υπογραφή: " + std::to_string(size) +
           " bytes, η ΕΑΦΔΣΣ δέχεται έως " + std::to_string(kMaxDocumentBytes) + " bytes";
}

std::string notADocumentText(const std::string& path, std::string_view kind) {
    return "Το " + path + " δεν είναι αρχείο παραστατικού (" + std::string(kind) + ")";
}

std::string_view fileKindText(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::directory: return "φάκελος";
        case std::filesystem::file_type::fifo: return "FIFO";
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block: return "συσκευή";
        case std::filesystem::file_type::socket: return "socket";
        // Every other file_type, regular, symlink, not_found and unknown included, gets this
        // generic wording.
        default: return "ειδικό αρχείο";
    }
}

}  // namespace quon
