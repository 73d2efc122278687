#pragma once
// What the programs say of a file that cannot be signed as a document (UTF-8):
// the driver before it hands a file to the component, the component when it
// is handed one. Each caller may add a sentence of its own.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quon {

// The document, its size and the device's limit (kMaxDocumentBytes).
std::string documentTooLargeText(const std::string& path, std::uintmax_t size);
// The file and what it is (fileKindText, or the reason a caller has).
std::string notADocumentText(const std::string& path, std::string_view kind);
// What a file that is not a document is: a folder, a FIFO, a device, a
// socket, or another special file.
std::string_view fileKindText(std::filesystem::file_type type);

}  // namespace quon
