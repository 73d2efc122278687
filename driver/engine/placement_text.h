#pragma once
// The document text on its way to the printer, as a chain of stream stages.
// The point-of-sale program decides where the signature goes by writing
// markers into its document:
//
//   "*{com}*"            the copy place: removed from every printout
//   "[<]" ... "[>]"      a hidden block: removed up to the end of the "[>]" line
//   "$" 75 x "*" "$"     the full placeholder: the signature, 77 characters
//   "$*" NN              a split marker: the next NN characters of the signature
//   kDosLabel            "Συμβολοσειρά Σήμανσης:" in DOS Greek: a framed,
//                        labelled signature (raw output only)
//
// Each stage treats the document as one text, however it is cut into pieces.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driver/engine/stream_search.h"

namespace quon {

inline constexpr std::string_view kCopyPlaceMarker = "*{com}*";
inline constexpr std::string_view kHiddenBlockStart = "[<]";
inline constexpr std::string_view kHiddenBlockEnd = "[>]";
inline constexpr std::string_view kFullPlaceholder =
    "$***************************************************************************$";
inline constexpr std::string_view kSplitMarkerStart = "$*";
// Only the full placeholder holds it; a text without it may hold split markers.
inline constexpr std::string_view kPlaceholderEnd = "*$";
inline constexpr std::string_view kDosLabel =
    "\x91\xAC\xA3\x99\xA6\xA2\xA6\xA9\x9C\xA0\xA8\xE1\x20\x91\xE3\xA3\x98\xA4\xA9\x9E\xAA\x3A";

// The bytes [begin, end) of the text after the copy places are removed.
struct HiddenBlock {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool operator==(const HiddenBlock&) const = default;
};

// The document as printed before any signature goes in: every "*{com}*"
// removed, the first hidden block cut, and with `dosToWindows` the DOS Greek
// turned into Windows Greek. The hidden block runs from the first "[<]" to
// the first CR LF after the first "[>]" that follows it, that line end
// included (to the "[>]" itself when no line end follows). Where it ends is
// known only once its end has gone by, so the stage is used twice: first
// without a block, passing the text on uncut and finding the block; then with
// the block found, cutting it.
class PrintedTextStage : public ByteStage {
public:
    PrintedTextStage(ByteStage& next, bool dosToWindows, std::optional<HiddenBlock> cut);
    ~PrintedTextStage() override;
    void push(std::string_view bytes) override;
    void finish() override;
    // The first hidden block of the text seen so far (when none was given).
    std::optional<HiddenBlock> foundBlock() const;

private:
    class Converter;
    class BlockStage;
    std::unique_ptr<Converter> converter_;
    std::unique_ptr<BlockStage> block_;
    StreamReplacer copyPlaces_;
};

// What the placement must know of the printed text before it prints it.
struct TextFacts {
    std::uint64_t length = 0;
    bool hasSplitMarkerStart = false;
    bool hasPlaceholderEnd = false;
    bool hasFullPlaceholder = false;
    bool hasDosLabel = false;
    bool hasSignature = false;         // the text already holds the signature text
    std::string afterFirstSplitStart;  // the (up to) two characters after the first "$*"
    std::uint64_t printedEnd = 0;      // just past the last character with a code above 33; 0: none
};

class TextFactsStage : public ByteStage {
public:
    explicit TextFactsStage(const std::string& signature);
    void push(std::string_view bytes) override;
    void finish() override;
    TextFacts facts() const;

private:
    std::uint64_t length_ = 0;
    std::uint64_t printedEnd_ = 0;
    StreamFinder splitStart_;
    StreamFinder placeholderEnd_;
    StreamFinder fullPlaceholder_;
    StreamFinder dosLabel_;
    StreamFinder signature_;
    std::string afterFirstSplitStart_;
};

// The count of a split marker: its two characters read as a whole number
// (blanks around allowed); nothing when they are not one.
std::optional<std::size_t> splitMarkerCount(std::string_view characters);

// Fills split markers from left to right: each "$*" + NN takes the next NN
// characters of the signature (only that marker, so markers of 20, 20, 20
// and 17 receive characters 1-20, 21-40, 41-60 and 61-77). After each, what
// is left of the signature is cut to `restLimit` characters. The first "$*"
// whose two characters are not a number ends the filling; the rest of the
// text passes unchanged. Text put in is not scanned again.
class SplitMarkerStage : public ByteStage {
public:
    SplitMarkerStage(ByteStage& next, std::string signature, std::size_t restLimit);
    void push(std::string_view bytes) override;
    void finish() override;
    // A split marker took part of the signature (split mode).
    bool used() const { return used_; }
    // What no marker took.
    const std::string& rest() const { return signature_; }

private:
    // Puts in the next `count` characters of the signature.
    void fill(std::size_t count);

    ByteStage& next_;
    std::string signature_;
    std::size_t restLimit_;
    bool used_ = false;
    bool stopped_ = false;
    std::string held_;  // a "$" or "$*" with fewer than two characters after it
};

// Passes the text on and puts `insertion` in at offset `at`; a CR LF that
// follows there is dropped (the insertion ends that line itself).
class InsertionStage : public ByteStage {
public:
    InsertionStage(ByteStage& next, std::uint64_t at, std::string insertion);
    void push(std::string_view bytes) override;
    void finish() override;

private:
    enum class State { BeforeInsertion, AfterInsertion, AfterCr, Rest };
    ByteStage& next_;
    std::uint64_t at_;
    std::string insertion_;
    std::uint64_t offset_ = 0;
    State state_ = State::BeforeInsertion;
};

}  // namespace quon
