#pragma once
// Sources that were taken but could not be deleted (a folder the driver may
// not write, an immutable file, a share that refuses). Each is taken once and
// then left alone while it stays as it was: the record survives restarts.

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "driver/engine/pickup/source_identity.h"

namespace quon {

// Content hashes already worked out, by what the file looked like then
// (device, inode, size, modification and change times).
using HashCache = std::unordered_map<std::string, std::string>;

class KeptSources {
public:
    // The record <drive>/BBox/KeptSources, read now.
    explicit KeptSources(const std::filesystem::path& drive);

    // True when the file `st` describes was taken already and has not changed
    // since: the same file, size, time and bytes.
    bool contains(const std::string& path, const struct stat& st, std::size_t pieceSize, HashCache* cache) const;

    // Remembers a taken source, flushed to disk. Entries whose file is gone
    // are dropped on the way.
    Status add(const std::string& path, const SourceIdentity& taken);

private:
    struct Entry {
        std::string path;
        SourceIdentity id;
    };
    std::filesystem::path file_;
    std::vector<Entry> entries_;
};

}  // namespace quon
