/*
 * Implements the stream stages that carry the document to the printer. PrintedTextStage chains
 * three steps into the next stage, in this order: removal of copy places, the hidden-block cut,
 * and optional DOS-to-Windows Greek conversion. TextFactsStage only records what the placement
 * needs to know before printing. SplitMarkerStage and InsertionStage put the signature into the
 * passing text. Each stage counts bytes across pushes or holds back a partial marker, so a marker
 * split between pieces is handled as if whole. A hidden block is found in one pass without a cut
 * and removed in a later pass that is given that block.
 */
#include "driver/engine/placement_text.h"

#include <algorithm>

#include "common/number_text.h"
#include "common/text_file.h"
#include "driver/greek/greek437g.h"

namespace quon {

// Puts DOS Greek into Windows Greek, or passes the text on as it is.
class PrintedTextStage::Converter : public ByteStage {
public:
    Converter(ByteStage& next, bool dosToWindows) : next_(next), dosToWindows_(dosToWindows) {}
    void push(std::string_view bytes) override {
        if (dosToWindows_) {
            next_.push(dosToWinGreek(bytes));
        } else {
            next_.push(bytes);
        }
    }
    void finish() override { next_.finish(); }

private:
    ByteStage& next_;
    bool dosToWindows_;
};

// Cuts a known hidden block, or finds the first one while passing the text on.
class PrintedTextStage::BlockStage : public ByteStage {
public:
    BlockStage(ByteStage& next, std::optional<HiddenBlock> cut)
        : next_(next), cut_(cut), start_(std::string(kHiddenBlockStart)) {}

    void push(std::string_view bytes) override {
        // offset_ counts bytes after copy places were removed upstream, so [chunkStart, offset_)
        // is this piece's range in the same coordinates as HiddenBlock.
        const std::uint64_t chunkStart = offset_;
        offset_ += bytes.size();
        // In the finding pass nothing is cut: the finders watch the text while it passes on whole.
        if (!cut_) {
            find(bytes, chunkStart);
            next_.push(bytes);
            return;
        }
        const std::uint64_t chunkEnd = offset_;
        // A piece wholly before or after the block passes unchanged; a piece inside it sends
        // nothing.
        if (chunkEnd <= cut_->begin || chunkStart >= cut_->end) {
            next_.push(bytes);
            return;
        }
        // Only the parts outside the block go on. For a piece at 100..200 and block {150, 180},
        // bytes 0..50 and 80..100 of the piece are sent, i.e. offsets 100-149 and 180-199.
        if (chunkStart < cut_->begin) next_.push(bytes.substr(0, cut_->begin - chunkStart));
        if (chunkEnd > cut_->end) next_.push(bytes.substr(cut_->end - chunkStart));
    }
    void finish() override { next_.finish(); }

    std::optional<HiddenBlock> found() const {
        // "[<]" at 10, "[>]" at 40 and CR LF at 55 give {10, 57}. Without a following CR LF the
        // block stops right after "[>]" (43).
        if (!start_.found() || !end_ || !end_->found()) return std::nullopt;
        std::uint64_t end = lineEnd_ && lineEnd_->found() ? *lineEnd_->position() + kCrLf.size()
                                                          : *end_->position() + kHiddenBlockEnd.size();
        return HiddenBlock{*start_.position(), end};
    }

private:
    // Each finder joins the stream at this chunk once the one before it has
    // found its mark: "[<]", then "[>]" after it, then the line end after that.
    void find(std::string_view bytes, std::uint64_t chunkStart) {
        if (!start_.found()) {
            start_.feed(bytes);
            if (!start_.found()) return;
            // The "[>]" finder is built from the offset just past "[<]" and this piece's start. It
            // is then fed this same piece below, since "[>]" may follow within it.
            end_.emplace(std::string(kHiddenBlockEnd), *start_.position() + kHiddenBlockStart.size(), chunkStart);
        }
        if (!end_->found()) {
            end_->feed(bytes);
            if (!end_->found()) return;
            lineEnd_.emplace(std::string(kCrLf), *end_->position() + kHiddenBlockEnd.size(), chunkStart);
        }
        if (!lineEnd_->found()) lineEnd_->feed(bytes);
    }

    ByteStage& next_;
    std::optional<HiddenBlock> cut_;
    std::uint64_t offset_ = 0;
    StreamFinder start_;
    std::optional<StreamFinder> end_;
    std::optional<StreamFinder> lineEnd_;
};

// Members are declared converter_, block_, copyPlaces_, so each is built after the stage it feeds.
// Reordering the declarations would give a stage a reference to one not yet built.
PrintedTextStage::PrintedTextStage(ByteStage& next, bool dosToWindows, std::optional<HiddenBlock> cut)
    : converter_(std::make_unique<Converter>(next, dosToWindows)),
      block_(std::make_unique<BlockStage>(*converter_, cut)),
      copyPlaces_(std::string(kCopyPlaceMarker), "", *block_) {}

PrintedTextStage::~PrintedTextStage() = default;

void PrintedTextStage::push(std::string_view bytes) { copyPlaces_.push(bytes); }
void PrintedTextStage::finish() { copyPlaces_.finish(); }
// Gives a result only in the pass without a cut; in the cutting pass the finders are never fed.
std::optional<HiddenBlock> PrintedTextStage::foundBlock() const { return block_->found(); }

TextFactsStage::TextFactsStage(const std::string& signature)
    : splitStart_(std::string(kSplitMarkerStart)),
      placeholderEnd_(std::string(kPlaceholderEnd)),
      fullPlaceholder_(std::string(kFullPlaceholder)),
      dosLabel_(std::string(kDosLabel)),
      signature_(signature) {}

void TextFactsStage::push(std::string_view bytes) {
    const std::uint64_t chunkStart = length_;
    length_ += bytes.size();
    for (StreamFinder* finder : {&placeholderEnd_, &fullPlaceholder_, &dosLabel_, &signature_}) finder->feed(bytes);

    splitStart_.feed(bytes);
    // Collects the two characters after the first "$*" even across pieces. With "$*" at 98 and a
    // piece ending at 100, wanted is 100, so nothing is taken yet. The next piece (from 100) gives
    // both characters from its start.
    if (splitStart_.found() && afterFirstSplitStart_.size() < 2) {
        // The two characters after "$*" may follow in this chunk or the next.
        const std::uint64_t wanted = *splitStart_.position() + kSplitMarkerStart.size() + afterFirstSplitStart_.size();
        const std::uint64_t from = std::max(wanted, chunkStart);
        if (from < length_) {
            afterFirstSplitStart_.append(bytes.substr(from - chunkStart, 2 - afterFirstSplitStart_.size()));
        }
    }

    // The scan runs backwards for the last byte above 33, read unsigned so Greek bytes count.
    // Blanks and control codes never count. A piece with none keeps the earlier value; 0 means
    // none was seen.
    for (std::size_t i = bytes.size(); i-- > 0;) {
        if (static_cast<unsigned char>(bytes[i]) > 33) {
            printedEnd_ = chunkStart + i + 1;
            break;
        }
    }
}

void TextFactsStage::finish() {}

TextFacts TextFactsStage::facts() const {
    TextFacts f;
    f.length = length_;
    f.hasSplitMarkerStart = splitStart_.found();
    f.hasPlaceholderEnd = placeholderEnd_.found();
    f.hasFullPlaceholder = fullPlaceholder_.found();
    f.hasDosLabel = dosLabel_.found();
    f.hasSignature = signature_.found();
    f.afterFirstSplitStart = afterFirstSplitStart_;
    f.printedEnd = printedEnd_;
    return f;
}

std::optional<std::size_t> splitMarkerCount(std::string_view characters) {
    auto count = parseWholeNumber(characters);
    // A negative count is rejected as well, so the caller treats that "$*" as no split marker.
    if (!count || *count < 0) return std::nullopt;
    return static_cast<std::size_t>(*count);
}

SplitMarkerStage::SplitMarkerStage(ByteStage& next, std::string signature, std::size_t restLimit)
    : next_(next), signature_(std::move(signature)), restLimit_(restLimit) {}

void SplitMarkerStage::push(std::string_view bytes) {
    if (stopped_) {
        next_.push(bytes);
        return;
    }
    std::string joined;
    std::string_view text = bytes;
    // Bytes held back at the end of the last push are joined to this one, so a marker cut between
    // pieces is read whole.
    if (!held_.empty()) {
        joined = std::move(held_);
        joined.append(bytes);
        text = joined;
        held_.clear();
    }
    std::size_t pos = 0;
    while (true) {
        std::size_t at = text.find(kSplitMarkerStart, pos);
        if (at == std::string_view::npos) {
            // A final "$" may begin a marker that the next push completes.
            std::size_t end = text.size();
            if (end > pos && text[end - 1] == kSplitMarkerStart[0]) --end;
            if (end > pos) next_.push(text.substr(pos, end - pos));
            held_.assign(text.substr(end));
            return;
        }
        // A split marker is "$*" plus exactly two count characters: one at 10 ends at 14.
        const std::size_t markerEnd = at + kSplitMarkerStart.size() + 2;
        if (markerEnd > text.size()) {
            if (at > pos) next_.push(text.substr(pos, at - pos));
            held_.assign(text.substr(at));
            return;
        }
        auto count = splitMarkerCount(text.substr(at + kSplitMarkerStart.size(), 2));
        if (!count) {
            // Not a split marker: the filling ends here, the rest passes unchanged.
            stopped_ = true;
            next_.push(text.substr(pos));
            return;
        }
        if (at > pos) next_.push(text.substr(pos, at - pos));
        fill(*count);
        // Scanning resumes after the marker in the original text, so signature characters just put
        // in are never searched.
        pos = markerEnd;
    }
}

void SplitMarkerStage::fill(std::size_t count) {
    // Takes at most what is left. With 77 characters and markers of 20 then 60, the first takes 20
    // and the second the remaining 57. A marker of 0 takes nothing but still sets split mode.
    const std::size_t taken = std::min(count, signature_.size());
    if (taken > 0) next_.push(std::string_view(signature_).substr(0, taken));
    // Only the remainder is cut to restLimit_, never the signature as first given.
    signature_ = signature_.substr(taken, restLimit_);
    used_ = true;
}

void SplitMarkerStage::finish() {
    if (!held_.empty()) {
        // The text ends within "$*" and its two characters: read what there is.
        std::optional<std::size_t> count;
        // A held "$*7" at the end still fills 7 characters. A lone "$", or characters that are not
        // a count, go out as plain text.
        if (!stopped_ && held_.size() >= kSplitMarkerStart.size()) {
            count = splitMarkerCount(std::string_view(held_).substr(kSplitMarkerStart.size()));
        }
        if (count) {
            fill(*count);
        } else {
            next_.push(held_);
        }
        held_.clear();
    }
    next_.finish();
}

InsertionStage::InsertionStage(ByteStage& next, std::uint64_t at, std::string insertion)
    : next_(next), at_(at), insertion_(std::move(insertion)) {}

void InsertionStage::push(std::string_view bytes) {
    while (!bytes.empty()) {
        switch (state_) {
            case State::BeforeInsertion: {
                // The insertion goes out before any byte at offset at_. A push that ends exactly
                // at at_ leaves it to the next push or to finish().
                if (offset_ == at_) {
                    next_.push(insertion_);
                    state_ = State::AfterInsertion;
                    break;
                }
                // Sends only up to at_: with a piece 0..100 and at_ 60, 60 bytes go, then the loop
                // inserts before byte 60.
                std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), at_ - offset_));
                next_.push(bytes.substr(0, n));
                offset_ += n;
                bytes.remove_prefix(n);
                break;
            }
            case State::AfterInsertion:
                // One CR LF right after the insertion is dropped. A CR whose LF comes in the next
                // push is remembered in AfterCr.
                if (bytes[0] == '\r') {
                    state_ = State::AfterCr;
                    bytes.remove_prefix(1);
                } else {
                    state_ = State::Rest;
                }
                break;
            case State::AfterCr:
                if (bytes[0] == '\n') {
                    bytes.remove_prefix(1);
                } else {
                    // A CR not followed by LF had been held back and is put back here.
                    next_.push("\r");
                }
                state_ = State::Rest;
                break;
            case State::Rest:
                next_.push(bytes);
                bytes = {};
                break;
        }
    }
}

void InsertionStage::finish() {
    // An insertion point at or past the end of the text still gets the insertion at the end, and a
    // trailing held CR is restored.
    if (state_ == State::BeforeInsertion) next_.push(insertion_);
    if (state_ == State::AfterCr) next_.push("\r");
    next_.finish();
}

}  // namespace quon
