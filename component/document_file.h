#pragma once
// Reading the document of a signing. Only a regular file is a document: a
// FIFO, a folder or a device is never opened for reading (a FIFO without a
// writer would block the caller for good). A document larger than the device
// takes is refused before a byte of it is read.

#include <cstdint>
#include <filesystem>
#include <string>

namespace quon::component {

enum class DocumentFault {
    None,
    Missing,     // nothing by that name
    NotAFile,    // a folder, FIFO, device or socket
    TooLarge,    // over the limit; `size` says how large
    Unreadable,  // it is there, but cannot be read now
};

struct DocumentFile {
    DocumentFault fault = DocumentFault::None;
    std::string bytes;        // the whole document, when there is no fault
    std::uintmax_t size = 0;  // its size in bytes
    std::string why;          // UTF-8: what the file is, or the system's reason
};

DocumentFile readDocumentFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

}  // namespace quon::component
