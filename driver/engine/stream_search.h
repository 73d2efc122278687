#pragma once
// Searching and replacing byte sequences in a document that is read piece by
// piece. A document can be hundreds of megabytes, so it is never held whole;
// yet a marker that straddles two pieces must be found as if the document had
// been read in one go. Each tool here carries the few bytes of the previous
// piece that could begin a match, so memory stays bounded by the piece size.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/text_file.h"

namespace quon {

// One step of a chain that transforms a byte stream: it receives the bytes in
// order over any number of push() calls and hands its output to the next step.
class ByteStage {
public:
    virtual ~ByteStage() = default;
    virtual void push(std::string_view bytes) = 0;
    // The end of the stream: hand on what is still held, then finish the next step.
    virtual void finish() = 0;
};

// Finds the first occurrence of a pattern, at or after a given stream offset,
// in a stream fed chunk by chunk. An empty pattern is found at once.
class StreamFinder {
public:
    // `streamOffset` is the offset of the first byte the finder will be fed,
    // for a finder that joins a stream already under way.
    explicit StreamFinder(std::string pattern, std::uint64_t from = 0, std::uint64_t streamOffset = 0);

    // The bytes that follow those fed before.
    void feed(std::string_view chunk);
    bool found() const { return position_.has_value(); }
    // The stream offset of the occurrence's first byte.
    std::optional<std::uint64_t> position() const { return position_; }

private:
    std::string pattern_;
    std::uint64_t from_;
    std::uint64_t offset_;  // stream offset just past the bytes fed so far
    std::string tail_;      // the last pattern-length-minus-one bytes fed
    std::optional<std::uint64_t> position_;
};

// Replaces occurrences of a pattern, scanning left to right as one pass over
// the whole stream (a replacement is never scanned again), and hands the
// result on. An empty pattern replaces nothing.
class StreamReplacer : public ByteStage {
public:
    // At most `limit` occurrences are replaced (all when nothing is given).
    StreamReplacer(std::string pattern, std::string replacement, ByteStage& next,
                   std::optional<std::size_t> limit = std::nullopt);

    void push(std::string_view bytes) override;
    void finish() override;
    std::size_t replaced() const { return replaced_; }

private:
    // Replaces in `text` and passes it on, holding back what could begin an occurrence.
    void scan(std::string_view text);

    std::string pattern_;
    std::string replacement_;
    ByteStage& next_;
    std::optional<std::size_t> limit_;
    std::size_t replaced_ = 0;
    std::string held_;  // bytes that could begin an occurrence
};

// Collects everything handed to it; for texts known to be small.
class StringSink : public ByteStage {
public:
    void push(std::string_view bytes) override { text.append(bytes); }
    void finish() override {}
    std::string text;
};

// Does the file contain the pattern anywhere, straddling pieces included?
Result<bool> fileContains(const std::filesystem::path& file, std::string_view pattern,
                          std::size_t pieceSize = kPieceSize);

// Rewrites a file with every occurrence of `pattern` replaced, piece by piece,
// into a new file that then takes the old one's place: a reader (or a restart
// after a crash) finds the old document or the new one, never a mix. The new
// file is written in a hidden sub-folder, so that no folder scan ever takes
// it for a document of its own.
Status replaceInFile(const std::filesystem::path& file, std::string_view pattern, std::string_view replacement,
                     std::size_t pieceSize = kPieceSize);

}  // namespace quon
