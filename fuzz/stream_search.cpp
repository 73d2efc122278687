// The streaming search under every other reader of documents: a pattern found
// or replaced in a stream fed in pieces of any sizes must give what a search
// over the whole text gives.

#include <string>

#include "driver/engine/stream_search.h"
#include "fuzz/fuzz_support.h"

using namespace quon;
using fuzz::shown;

namespace {

// The text fed in pieces whose sizes the input chooses.
template <typename Feed>
void inPieces(std::string_view text, fuzz::FuzzBytes& sizes, Feed feed) {
    while (!text.empty()) {
        const std::size_t n = std::min(text.size(), 1 + sizes.below(16));
        feed(text.substr(0, n));
        text.remove_prefix(n);
    }
}

// At most `limit` occurrences replaced, left to right, none scanned again.
std::string replacedWhole(std::string text, const std::string& from, const std::string& to, std::size_t limit) {
    if (from.empty()) return text;
    std::size_t done = 0;
    for (std::size_t at = text.find(from); at != std::string::npos && done < limit; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++done;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    const std::size_t from = in.below(64);
    const std::size_t limit = in.below(5);  // 0: no limit
    const std::string pattern(in.until('\xFF'));
    const std::string replacement(in.until('\xFF'));
    const std::string text(in.until('\xFF'));
    // The rest of the input chooses the piece sizes.

    StreamFinder finder(pattern, from);
    inPieces(text, in, [&](std::string_view piece) { finder.feed(piece); });
    const std::size_t expected = pattern.empty() ? 0 : text.find(pattern, from);
    if (pattern.empty()) {
        FUZZ_CHECK(finder.found(), "the empty pattern is not found");
    } else {
        FUZZ_CHECK(finder.position() == (expected == std::string::npos ? std::nullopt : std::optional<std::uint64_t>(expected)),
                   "found " + shown(pattern) + " from " + std::to_string(from) + " at " +
                       (finder.position() ? std::to_string(*finder.position()) : "none") + " in " + shown(text));
    }

    StringSink sink;
    StreamReplacer replacer(pattern, replacement, sink,
                            limit == 0 ? std::nullopt : std::optional<std::size_t>(limit));
    inPieces(text, in, [&](std::string_view piece) { replacer.push(piece); });
    replacer.finish();
    const std::string whole = replacedWhole(text, pattern, replacement, limit == 0 ? std::string::npos : limit);
    FUZZ_CHECK(sink.text == whole, shown(pattern) + " -> " + shown(replacement) + " in " + shown(text) + " gives " +
                                       shown(sink.text) + ", whole " + shown(whole));
    return 0;
}
