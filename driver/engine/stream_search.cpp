/*
 * Finds or replaces a byte pattern in a document read piece by piece. Between pieces it keeps only
 * the pattern length minus one bytes, since those are all that could begin a match. StreamFinder
 * records the stream offset of the first occurrence at or after a start offset. StreamReplacer is
 * a ByteStage that passes unchanged bytes and replacements to the next stage and holds back a
 * possible match start until the next push or finish. replaceInFile chains a PieceReader, a
 * replacer and a FileSink writing into a hidden folder, then renames the result over the document.
 */
#include "driver/engine/stream_search.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <unistd.h>

#include "common/text_file.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// The hidden work folder beside a document being rewritten.
constexpr const char* kRewriteFolderName = ".quon-rewrite";

// Writes the stream into a file; the first error is kept and later bytes are dropped.
class FileSink : public ByteStage {
public:
    explicit FileSink(const fs::path& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
        if (!file_) error_ = path.string() + ": " + std::strerror(errno);
    }
    ~FileSink() override {
        if (file_) std::fclose(file_);
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void push(std::string_view bytes) override {
        if (!file_ || !error_.empty() || bytes.empty()) return;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
            error_ = path_.string() + ": " + std::strerror(errno);
        }
    }
    void finish() override {}

    // Flushes to disk and closes; the first error of the whole write, if any.
    std::string close() {
        if (!file_) return error_;
        // fsync runs after fflush so the bytes reach the disk before replaceInFile renames the
        // file. errno is read at once, before fclose can change it.
        bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
        int err = errno;
        // A failing fclose counts only if nothing failed before, so the first errno is the one
        // reported.
        if (std::fclose(file_) != 0 && ok) {
            ok = false;
            err = errno;
        }
        // Cleared so the destructor does not close the file a second time.
        file_ = nullptr;
        if (!ok && error_.empty()) error_ = path_.string() + ": " + std::strerror(err);
        return error_;
    }

private:
    fs::path path_;
    std::FILE* file_;
    std::string error_;
};

}  // namespace

StreamFinder::StreamFinder(std::string pattern, std::uint64_t from, std::uint64_t streamOffset)
    : pattern_(std::move(pattern)), from_(from), offset_(streamOffset) {
    // An empty pattern is found at from_ at once. This also keeps feed, which returns early once
    // found, from computing keep as size minus one on an empty pattern.
    if (pattern_.empty()) position_ = from_;
}

void StreamFinder::feed(std::string_view chunk) {
    const std::uint64_t chunkStart = offset_;
    // The offset advances even after a match, so offset_ always stays just past the bytes fed.
    offset_ += chunk.size();
    if (position_ || chunk.empty()) return;
    const std::size_t keep = pattern_.size() - 1;

    // An occurrence that begins in the bytes kept from before and ends in this chunk.
    if (!tail_.empty()) {
        // Example: with pattern ABCD (keep 3), one chunk ending in xAB and the next starting CDy,
        // the window is xABCD and the match is at 1, which is the new chunk's start minus 2.
        std::string window = tail_;
        window.append(chunk.substr(0, std::min(chunk.size(), keep)));
        const std::uint64_t windowStart = chunkStart - tail_.size();
        // Window bytes before from_ are skipped; if from_ lies beyond the kept bytes, the chunk
        // search below covers it.
        const std::size_t startIndex = from_ > windowStart ? static_cast<std::size_t>(from_ - windowStart) : 0;
        if (startIndex < tail_.size()) {
            std::size_t at = window.find(pattern_, startIndex);
            if (at != std::string::npos && at < tail_.size()) {
                position_ = windowStart + at;
                return;
            }
        }
    }
    // One that lies within the chunk.
    const std::uint64_t startIndex = from_ > chunkStart ? from_ - chunkStart : 0;
    if (startIndex < chunk.size()) {
        std::size_t at = chunk.find(pattern_, static_cast<std::size_t>(startIndex));
        if (at != std::string_view::npos) {
            position_ = chunkStart + at;
            return;
        }
    }
    // The tail always ends with the last keep bytes fed. Example: keep 3, tail AB, chunk C gives
    // ABC; then chunk DE trims ABCDE to CDE.
    if (chunk.size() >= keep) {
        tail_.assign(chunk.substr(chunk.size() - keep));
    } else {
        tail_.append(chunk);
        if (tail_.size() > keep) tail_.erase(0, tail_.size() - keep);
    }
}

StreamReplacer::StreamReplacer(std::string pattern, std::string replacement, ByteStage& next,
                               std::optional<std::size_t> limit)
    : pattern_(std::move(pattern)), replacement_(std::move(replacement)), next_(next), limit_(limit) {}

void StreamReplacer::push(std::string_view bytes) {
    auto limitReached = [this] { return limit_ && replaced_ >= *limit_; };
    // Held bytes go out first so the stream keeps its order once replacing stops.
    if (pattern_.empty() || limitReached()) {
        if (!held_.empty()) {
            next_.push(held_);
            held_.clear();
        }
        if (!bytes.empty()) next_.push(bytes);
        return;
    }
    if (!held_.empty()) {
        std::string joint = std::move(held_);
        held_.clear();
        if (bytes.size() < pattern_.size()) {  // small: joined and searched whole
            joint.append(bytes);
            scan(joint);
            return;
        }
        // Only an occurrence begun in the held bytes needs them joined to the
        // new ones; the rest is searched where it lies, never copied, so a
        // piece costs no second piece of memory at each stage.
        const std::size_t heldSize = joint.size();
        // Only pattern length minus one new bytes are added, enough to complete any occurrence
        // begun in the held bytes.
        joint.append(bytes.substr(0, pattern_.size() - 1));
        const std::size_t at = joint.find(pattern_);
        if (at != std::string::npos && at < heldSize) {
            if (at > 0) next_.push(std::string_view(joint).substr(0, at));
            if (!replacement_.empty()) next_.push(replacement_);
            ++replaced_;
            // Skips the new bytes the match used. Example: held AB, pattern ABCD, new bytes CDxyz:
            // at is 0, so 0 + 4 - 2 = 2 bytes are dropped and xyz is scanned.
            bytes.remove_prefix(at + pattern_.size() - heldSize);
        } else {
            // No occurrence begins in the held bytes, so they go on whole and the new bytes are
            // scanned from their start.
            next_.push(std::string_view(joint).substr(0, heldSize));
        }
    }
    scan(bytes);
}

void StreamReplacer::scan(std::string_view text) {
    auto limitReached = [this] { return limit_ && replaced_ >= *limit_; };
    std::size_t pos = 0;
    while (!limitReached()) {
        std::size_t at = text.find(pattern_, pos);
        if (at == std::string_view::npos) break;
        if (at > pos) next_.push(text.substr(pos, at - pos));
        if (!replacement_.empty()) next_.push(replacement_);
        pos = at + pattern_.size();
        ++replaced_;
    }
    // The last bytes may begin an occurrence that the next push completes.
    const std::size_t keep = limitReached() ? 0 : std::min(pattern_.size() - 1, text.size() - pos);
    const std::size_t passOn = text.size() - pos - keep;
    if (passOn > 0) next_.push(text.substr(pos, passOn));
    held_.assign(text.substr(text.size() - keep));
}

void StreamReplacer::finish() {
    // Held bytes go out before the next stage finishes, so the stream's tail is never lost.
    if (!held_.empty()) next_.push(held_);
    held_.clear();
    next_.finish();
}

Result<bool> fileContains(const fs::path& file, std::string_view pattern, std::size_t pieceSize) {
    PieceReader reader(file, pieceSize);
    if (!reader.isOpen()) return Result<bool>::failure(reader.error());
    StreamFinder finder{std::string(pattern)};
    std::string piece;
    while (!finder.found() && reader.next(piece)) finder.feed(piece);
    if (!reader.error().empty()) return Result<bool>::failure(file.string() + ": " + reader.error());
    return finder.found();
}

Status replaceInFile(const fs::path& file, std::string_view pattern, std::string_view replacement,
                     std::size_t pieceSize) {
    // A bare file name has an empty parent, which stands for the current folder.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const fs::path workFolder = folder / kRewriteFolderName;
    std::error_code ec;
    fs::create_directories(workFolder, ec);
    if (ec) return Status::failure(workFolder.string() + ": " + ec.message());
    // The process id in the name keeps two processes rewriting the same document from sharing one
    // temporary file.
    const fs::path temp = workFolder / (file.filename().string() + "." + std::to_string(::getpid()));

    PieceReader reader(file, pieceSize);
    if (!reader.isOpen()) return Status::failure(reader.error());
    std::string error;
    {
        FileSink sink(temp);
        StreamReplacer replacer{std::string(pattern), std::string(replacement), sink};
        std::string piece;
        while (reader.next(piece)) replacer.push(piece);
        replacer.finish();
        // A read error takes precedence over a write error.
        if (!reader.error().empty()) error = file.string() + ": " + reader.error();
        std::string written = sink.close();
        if (error.empty()) error = written;
    }
    if (error.empty()) {
        // The new document keeps the old one's permissions.
        fs::permissions(temp, fs::status(file, ec).permissions(), ec);
        fs::rename(temp, file, ec);
        if (ec) error = file.string() + ": " + ec.message();
    }
    if (!error.empty()) {
        // After any failure the temporary file is removed and the document is left untouched.
        fs::remove(temp, ec);
        return Status::failure(error);
    }
    syncFolder(folder);
    return success();
}

}  // namespace quon
