// The search of today's history for a document signed already: it answers as
// a byte-by-byte comparison of the document with each signature's copy does,
// for documents within a piece and beyond one.
#include "driver/engine/jobs/history.h"

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
using quon::testing::TempDir;

// Serial that opens every copy name written into the history folder and that the search is given.
constexpr const char* kSerial = "ABC12345678";

// Builds a copy's name as the serial, the counter zero-padded to eight digits, and "00"; counter
// 501 gives "ABC12345678" + "00000501" + "00".
std::string copyName(long long counter) {
    char digits[24];
    // Twenty-four bytes hold any long long with its sign and terminator, so "%08lld" is never cut
    // short.
    std::snprintf(digits, sizeof digits, "%08lld", counter);
    return std::string(kSerial) + digits + "00";
}

TEST(DayHistory, FindsOnlyAnIdenticalCopyWithItsSignature) {
    const std::string small = "ΑΠΟΔΕΙΞΗ 17\r\nΣΥΝΟΛΟ 5,00\r\n";
    // Runs 1003 bytes past kPieceSize, so the comparison must cross a piece boundary to reach
    // "end".
    const std::string large = std::string(kPieceSize + 1000, 'x') + "end";
    // A 77-character signature; the "too short" case cuts one character and expects no match.
    const std::string signature(77, 'S');
    const struct {
        const char* what;
        std::string document;
        // Each pair's first text is written as the copy and its second as that copy's signature
        // file.
        std::vector<std::pair<std::string, std::string>> day;  // copy and signature file, oldest first
        std::string found;
    } cases[] = {
        {"the same bytes", small, {{small, signature + "\r\nqr1"}}, signature + "\r\nqr1"},
        {"the same size, another byte", small, {{"ΑΠΟΔΕΙΞΗ 18\r\nΣΥΝΟΛΟ 5,00\r\n", signature}}, ""},
        {"a longer copy", small, {{small + " ", signature}}, ""},
        {"a signature file too short", small, {{small, signature.substr(1)}}, ""},
        {"the newest of two", small, {{small, signature + "\r\nold"}, {small, signature + "\r\nnew"}},
         signature + "\r\nnew"},
        {"beyond a piece, the same", large, {{large, signature + "\r\nbig"}}, signature + "\r\nbig"},
        {"beyond a piece, the last byte", large, {{large.substr(0, large.size() - 1) + "E", signature}}, ""},
    };
    for (const auto& c : cases) {
        TempDir history, work;
        // Copies are numbered 501 up to total, so total is the last counter of the day.
        const long long total = 500 + static_cast<long long>(c.day.size());
        for (std::size_t i = 0; i < c.day.size(); ++i) {
            const std::string name = copyName(501 + static_cast<long long>(i));
            history.write(name, c.day[i].first);
            // The signature file carries the copy's name behind a "B".
            history.write("B" + name, c.day[i].second);
        }
        const auto document = work.write("job", c.document);
        // Gets the number of documents of the day and the day's last counter; the expected ""
        // means nothing was found.
        EXPECT_EQ(checkIfFileIsInDayHistorySerialNum(history.path(), kSerial, document,
                                                     static_cast<std::int64_t>(c.day.size()), total),
                  c.found)
            << c.what;
    }
}

}  // namespace
}  // namespace quon
