/*
 * Keeps the on-disk record of sources that were taken but not deleted, one tab-separated line per
 * source, which the constructor loads into entries_. contains checks stat data against each entry
 * first and reads the file's bytes only on such a match, reusing hashes from the caller's
 * HashCache. add rewrites the whole record and replaces entries_ only after the write succeeds, so
 * memory and disk stay alike.
 */
#include "driver/engine/pickup/kept_sources.h"

#include "common/private_files.h"
#include "common/text_file.h"
#include "driver/engine/pickup/spool_folder.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// One line: the identity, a tab, the path.
constexpr char kFieldSeparator = '\t';

// The change time is part of the key, so a file put back to the same size and modification time
// still misses the cache and is hashed again.
std::string cacheKey(const struct stat& st) {
    return identityOf(st).text() + " " + std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

}  // namespace

KeptSources::KeptSources(const fs::path& drive) : file_(bboxFolder(drive) / "KeptSources") {
    auto text = readFile(file_);
    if (!text) return;
    for (const std::string& line : splitLines(*text)) {
        const std::size_t tab = line.find(kFieldSeparator);
        if (tab == std::string::npos) continue;
        auto id = SourceIdentity::parse(std::string_view(line).substr(0, tab));
        // An entry without a hash is skipped, since contains could never match it.
        if (id && !id->sha1.empty()) entries_.push_back({line.substr(tab + 1), *id});
    }
}

bool KeptSources::contains(const std::string& path, const struct stat& st, std::size_t pieceSize,
                           HashCache* cache) const {
    const SourceIdentity now = identityOf(st);
    std::string hash;
    for (const Entry& e : entries_) {
        if (!e.id.sameFileAs(now)) continue;
        // The hash is worked out at most once per call, and only after some entry matched by stat
        // data.
        if (hash.empty()) {
            const std::string key = cacheKey(st);
            if (cache && cache->count(key)) {
                hash = (*cache)[key];
            } else {
                hash = contentHash(path, pieceSize);
                if (cache && !hash.empty()) (*cache)[key] = hash;
            }
        }
        if (!hash.empty() && hash == e.id.sha1) return true;
    }
    return false;
}

Status KeptSources::add(const std::string& path, const SourceIdentity& taken) {
    if (path.find_first_of("\r\n") != std::string::npos) return Status::failure("a file name with a line end: " + path);
    std::vector<Entry> kept;
    for (const Entry& e : entries_) {
        if (e.id.sameFileAs(taken) && e.id.sha1 == taken.sha1) continue;  // written again below
        auto now = identityOf(fs::path(e.path));
        // Only entries whose path still names the same device and inode stay; a deleted or
        // replaced source drops out of the record.
        if (now && now->device == e.id.device && now->inode == e.id.inode) kept.push_back(e);
    }
    kept.push_back({path, taken});
    std::string text;
    for (const Entry& e : kept) text += e.id.text() + kFieldSeparator + e.path + "\n";
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    Status written = replacePrivateFile(file_, text);
    if (written.ok()) entries_ = std::move(kept);
    return written;
}

}  // namespace quon
