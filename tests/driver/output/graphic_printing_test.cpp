/*
 * Exercises the graphic printing steps against RecordingGraphicPrinter, which records each drawing
 * call as a text step ("line <y>: <text>", "page", "background", "picture ...") instead of
 * printing. The tests cover how text is split at CR/LF, the page-break rule in twips, and how
 * printWimage lays lines down page by page with a background under each page and decodes bytes in
 * the printer's character set. They also cover how printImageAT places a picture.
 */
#include "driver/output/graphic_printing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/output/printer_charset.h"
#include "support/fake_printers.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::RecordingGraphicPrinter;

std::string lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + (i < count ? "\r\n" : "");
    return text;
}

TEST(OutputSplitAtCrLf, SplitsAtCrLfOnly) {
    // Only the two-byte CR/LF pair separates: a lone CR or LF stays in the line, a trailing pair
    // yields an empty last line, and empty text yields none.
    EXPECT_TRUE(splitAtCrLf("").empty());
    EXPECT_EQ(splitAtCrLf("a\r\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitAtCrLf("a\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(splitAtCrLf("a\nb\rc"), (std::vector<std::string>{"a\nb\rc"}));
}

TEST(OutputPageBreak, ComparesWholeHundredsOfTwipsRoundedHalfAwayFromZero) {
    // In whole hundreds: 14400 gives 144, 14160 gives 141.6 and so 142, and 240 gives 2.4 and so
    // 2.
    EXPECT_FALSE(lineNeedsNewPage(14400, 14160, 240));  // 144 < 142 + 2 is false: fits exactly
    EXPECT_TRUE(lineNeedsNewPage(14400, 14400, 240));
    EXPECT_FALSE(lineNeedsNewPage(14449, 14249, 150));  // 144 < 142 + 2 (1.5 rounds up) is false
    EXPECT_TRUE(lineNeedsNewPage(14449, 14250, 150));   // 143 rounds up: 144 < 143 + 2
}

TEST(OutputPrintWimage, TwoHundredLinesOnSixtyLinePagesBreakThreeTimesWithTheBackgroundOnEveryPage) {
    testing::TempDir dir;
    auto background = dir.write("form.bmp", "any picture");
    RecordingGraphicPrinter printer;  // 14400-twip pages, 240-twip lines: 60 lines a page
    auto document = printer.startDocument("HP", PrinterFont{});
    ASSERT_TRUE(printWimage(**document, background.string(), lines(200), 0));

    const auto& steps = printer.documents[0]->steps;
    int pages = 0, backgrounds = 0, linesOnPage = 0;
    std::vector<int> perPage;
    for (const auto& step : steps) {
        if (step == "background") ++backgrounds;
        if (step == "page") {
            perPage.push_back(linesOnPage);
            linesOnPage = 0;
            ++pages;
        }
        if (step.starts_with("line")) ++linesOnPage;
    }
    perPage.push_back(linesOnPage);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(backgrounds, 4);
    EXPECT_EQ(perPage, (std::vector<int>{60, 60, 60, 20}));
    EXPECT_EQ(steps.front(), "background");
    EXPECT_EQ(steps[1], "line 0: line 1");
    EXPECT_EQ(steps[2], "line 240: line 2");
    // A new page starts at the top again, over its background.
    auto afterBreak = std::find(steps.begin(), steps.end(), "page");
    EXPECT_EQ(*(afterBreak + 1), "background");
    EXPECT_EQ(*(afterBreak + 2), "line 0: line 61");
}

TEST(OutputPrintWimage, NoBackgroundWhenItIsNotNamedMissingOrUnloadable) {
    testing::TempDir dir;
    auto existing = dir.write("form.bmp", "x");
    struct Case {
        std::string path;
        bool loads;
    } cases[] = {{"", true}, {(dir / "missing.bmp").string(), true}, {existing.string(), false}};
    for (const auto& c : cases) {
        RecordingGraphicPrinter printer;
        printer.backgroundLoads = c.loads;
        auto document = printer.startDocument("HP", PrinterFont{});
        ASSERT_TRUE(printWimage(**document, c.path, "a\r\nb", 0));
        EXPECT_EQ(printer.documents[0]->steps, (std::vector<std::string>{"line 0: a", "line 240: b"})) << c.path;
    }
}

TEST(OutputPrintWimage, LinesAreReadInThePrintersCharacterSet) {
    RecordingGraphicPrinter printer;
    auto document = printer.startDocument("HP", PrinterFont{});
    // The same bytes as the CUPS character set test, decoded here through kOemCharset.
    printWimage(**document, "", "\x89\x98\xA2\x9E\xA3\xE2\xA8\x98", kOemCharset);
    EXPECT_EQ(printer.documents[0]->steps, (std::vector<std::string>{"line 0: Καλημέρα"}));
}

TEST(OutputPrintImageAT, DrawsOnlyAGivenPictureAtItsRectangle) {
    RecordingGraphicPrinter printer;
    auto document = printer.startDocument("HP", PrinterFont{});
    Picture qr{"QR"};
    // A null picture is no error and draws nothing; only the given picture is recorded, with the
    // last two numbers swapped.
    EXPECT_TRUE(printImageAT(**document, nullptr, 1, 2, 3, 4));
    EXPECT_TRUE(printImageAT(**document, &qr, 900, 400, 300, 150));  // height before width
    EXPECT_EQ(printer.documents[0]->steps, (std::vector<std::string>{"picture 900,400,150,300 QR"}));
}

}  // namespace
}  // namespace quon
