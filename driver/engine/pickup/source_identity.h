#pragma once
// What a source file was when it was taken: which file (device and inode),
// its size and modification time, and a hash of its bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace quon {

struct SourceIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::string sha1;  // of its bytes; empty when not known

    // The same file with the same size and time (the bytes are not compared).
    bool sameFileAs(const SourceIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size && mtimeNs == other.mtimeNs;
    }
    // "device inode size mtime sha1", one line without tabs.
    std::string text() const;
    static std::optional<SourceIdentity> parse(std::string_view text);
};

SourceIdentity identityOf(const struct stat& st);
// Nothing when the file is missing or not a regular file.
std::optional<SourceIdentity> identityOf(const std::filesystem::path& path);

// The SHA-1 of a file's bytes, read in pieces; empty when it cannot be read.
std::string contentHash(const std::filesystem::path& path, std::size_t pieceSize);

}  // namespace quon
