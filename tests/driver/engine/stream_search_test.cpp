// Searching and replacing in a document read piece by piece finds what a
// search of the whole text finds, wherever the pieces are cut.

#include "driver/engine/stream_search.h"

#include <gtest/gtest.h>

#include <random>

#include "common/wildcard.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::TempDir;

// Feeds `text` in chunks of `size` bytes.
template <class Feed>
void inChunks(std::string_view text, std::size_t size, Feed feed) {
    // The last piece is shorter when size does not divide the length; an empty text feeds nothing.
    for (std::size_t at = 0; at < text.size(); at += size) feed(text.substr(at, size));
}

// Leftmost, non-overlapping replacement. The search resumes after the inserted text, so a
// replacement is never searched again: 'aaa' with 'aa' gives '<R>a'.
std::string replaceAllAtOnce(std::string text, std::string_view pattern, std::string_view replacement) {
    std::size_t at = 0;
    while ((at = text.find(pattern, at)) != std::string::npos) {
        text.replace(at, pattern.size(), replacement);
        at += replacement.size();
    }
    return text;
}

// 300 seeded texts of up to 39 characters and patterns of 1 to 4, from an alphabet of four
// characters including '$' and '*', so matches repeat and overlap often. The expected answers come
// from std::string::find, so those two characters must match as plain bytes.
TEST(StreamSearch, FindsAndReplacesAsInTheWholeText) {
    std::mt19937 random(7);
    const std::string alphabet = "ab$*";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (std::size_t i = random() % 40; i > 0; --i) text += alphabet[random() % alphabet.size()];
        std::string pattern;
        for (std::size_t i = 1 + random() % 4; i > 0; --i) pattern += alphabet[random() % alphabet.size()];
        // A start of up to 7 can lie past the end of a short text; find then gives npos and
        // nothing may be found.
        const std::uint64_t from = random() % 8;
        const std::size_t expectedAt = text.find(pattern, from);
        const std::string expectedText = replaceAllAtOnce(text, pattern, "<R>");

        // Chunks of 1 to 6 bytes cut the pattern at every possible place across piece boundaries.
        for (std::size_t chunk = 1; chunk <= 6; ++chunk) {
            StreamFinder finder(pattern, from);
            inChunks(text, chunk, [&](std::string_view c) { finder.feed(c); });
            if (expectedAt == std::string::npos) {
                EXPECT_FALSE(finder.found()) << text << " / " << pattern;
            } else {
                ASSERT_TRUE(finder.found()) << text << " / " << pattern << " chunk " << chunk;
                EXPECT_EQ(*finder.position(), expectedAt) << text << " / " << pattern << " chunk " << chunk;
            }

            StringSink sink;
            StreamReplacer replacer(pattern, "<R>", sink);
            inChunks(text, chunk, [&](std::string_view c) { replacer.push(c); });
            replacer.finish();
            EXPECT_EQ(sink.text, expectedText) << text << " / " << pattern << " chunk " << chunk;
        }
    }
}

// The last argument caps the replacements. 'aabab' with a cap of 1 replaces only the 'ab' at 1. In
// 'xabababa aba' with a cap of 2, the matches at 1 and 5 are replaced; the overlapping one at 3 is
// passed over because the search resumes after each match, and ' aba' is left alone.
TEST(StreamSearch, ReplacerCanStopAfterALimit) {
    for (std::size_t chunk = 1; chunk <= 6; ++chunk) {
        StringSink sink;
        StreamReplacer first("ab", "X", sink, 1);
        inChunks("aabab", chunk, [&](std::string_view c) { first.push(c); });
        first.finish();
        EXPECT_EQ(sink.text, "aXab") << "chunk " << chunk;
        StringSink twice;
        StreamReplacer second("aba", "X", twice, 2);
        inChunks("xabababa aba", chunk, [&](std::string_view c) { second.push(c); });
        second.finish();
        EXPECT_EQ(twice.text, "xXbX aba") << "chunk " << chunk;
    }
}

TEST(StreamSearch, ReplaceInFileRewritesTheWholeFileOutOfSight) {
    TempDir dir;
    std::string content;
    for (int i = 0; i < 50; ++i) content += "key and more KEY key\r\n";
    const auto file = dir.write("SERIAL000001", content);
    ASSERT_TRUE(replaceInFile(file, "key", "replacement", 7));
    EXPECT_EQ(dir.read("SERIAL000001"), replaceAllAtOnce(content, "key", "replacement"));
    // A folder scan sees the document alone: the new file was written in a hidden sub-folder.
    EXPECT_EQ(listFiles(dir.path(), "*.*"), std::vector<std::string>{"SERIAL000001"});

    // The text found runs across a line end. 'KEY' was left as it was and no lower-case 'key'
    // remains, so matching is case-sensitive.
    EXPECT_TRUE(fileContains(file, "KEY replacement\r\nreplacement and", 3).value());
    EXPECT_FALSE(fileContains(file, "key", 3).value());
    // A missing file gives no value, and replaceInFile on it reports false.
    EXPECT_FALSE(fileContains(dir / "missing", "x"));
    EXPECT_FALSE(replaceInFile(dir / "missing", "a", "b"));
}

}  // namespace
}  // namespace quon
