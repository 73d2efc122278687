/*
 * Turns stat data into a SourceIdentity, writes and reads it as one line of five space-separated
 * fields for the kept-sources record, and hashes a file's bytes with SHA-1.
 */
#include "driver/engine/pickup/source_identity.h"

#include <sstream>

#include "common/sha1.h"
#include "common/text_file.h"

namespace quon {

std::string SourceIdentity::text() const {
    return std::to_string(device) + " " + std::to_string(inode) + " " + std::to_string(size) + " " +
           std::to_string(mtimeNs) + " " + (sha1.empty() ? "-" : sha1);
}

std::optional<SourceIdentity> SourceIdentity::parse(std::string_view text) {
    std::istringstream in{std::string(text)};
    SourceIdentity id;
    std::string rest;
    // Exactly five fields: a sixth token makes the line invalid, and "-" stands for an unknown
    // hash so that field is never empty.
    if (!(in >> id.device >> id.inode >> id.size >> id.mtimeNs >> id.sha1) || (in >> rest)) return std::nullopt;
    if (id.sha1 == "-") id.sha1.clear();
    return id;
}

SourceIdentity identityOf(const struct stat& st) {
    SourceIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return id;
}

std::optional<SourceIdentity> identityOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identityOf(st);
}

std::string contentHash(const std::filesystem::path& path, std::size_t pieceSize) {
    PieceReader reader(path, pieceSize);
    if (!reader.isOpen()) return {};
    Sha1 sha;
    std::string piece;
    while (reader.next(piece)) sha.update(piece);
    // A read error partway through gives no hash rather than a hash of part of the file.
    return reader.error().empty() ? sha.finishHex() : std::string();
}

}  // namespace quon
