/*
 * Checks how the editor's per-input boxes (cls_ctlrProps) convert to and from two
 * semicolon-separated settings strings, one of sources and one of outputs. parseOutputItem reads
 * one output entry: the text before the first comma is the output, and up to two more comma pieces
 * may give a bitmap= background or a QR=x/y/w/h rectangle. ParseSources pairs the n-th source with
 * the n-th output entry, and BuildSources writes boxes back into both strings. The last test
 * checks that building and then parsing gives back the same boxes.
 */
#include "driver/output/output_item.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

// Builds a box from the given fields. It defaults enabled to true, which is what ParseSources
// produces, so built boxes can be compared with parsed ones.
cls_ctlrProps box(std::string source, std::string output, std::string image = {},
                  std::array<std::int16_t, 4> qr = {0, 0, 3, 3}, bool enabled = true) {
    cls_ctlrProps b;
    b.Source = std::move(source);
    b.Output = std::move(output);
    b.bgndImage = std::move(image);
    b.QRposX = qr[0];
    b.QRposY = qr[1];
    b.QRwidth = qr[2];
    b.QRheight = qr[3];
    b.enabled = enabled;
    return b;
}

TEST(OutputItem, PiecesAfterTheOutputPartComeInEitherOrder) {
    // Both orders must give the same fields, so each piece after the output is recognised by its
    // bitmap= or QR= prefix, not by its position.
    for (const char* item : {"WINPKyocera,bitmap=/srv/forms/inv.bmp,QR=900/400/150/150",
                             "WINPKyocera,QR=900/400/150/150,bitmap=/srv/forms/inv.bmp"}) {
        cls_ctlrProps p = parseOutputItem(item);
        EXPECT_EQ(p.Output, "WINPKyocera") << item;
        EXPECT_EQ(p.bgndImage, "/srv/forms/inv.bmp") << item;
        EXPECT_EQ((std::array{p.QRposX, p.QRposY, p.QRwidth, p.QRheight}),
                  (std::array<std::int16_t, 4>{900, 400, 150, 150}))
            << item;
    }
}

TEST(OutputItem, OnlyTheFirstThreePiecesCount) {
    // The third piece is "extra", which makes the QR piece the fourth, and that piece is ignored.
    // The rectangle therefore reads as all zero, not as the 0/0/3/3 the box helper uses.
    cls_ctlrProps p = parseOutputItem("WINPKyocera,bitmap=a.bmp,extra,QR=900/400/150/150");
    EXPECT_EQ(p.bgndImage, "a.bmp");
    EXPECT_EQ((std::array{p.QRposX, p.QRposY, p.QRwidth, p.QRheight}), (std::array<std::int16_t, 4>{0, 0, 0, 0}));
}

TEST(OutputItem, QrNumbersThatAreNotSixteenBitWholeNumbersReadAsZero) {
    // Each slash-separated number is read on its own. 12 fits; "abc" is not a number, and 40000 is
    // above the int16 maximum of 32767, so both read as 0. The missing fourth number is 0 too.
    cls_ctlrProps p = parseOutputItem("WIPx,QR=12/abc/40000");
    EXPECT_EQ((std::array{p.QRposX, p.QRposY, p.QRwidth, p.QRheight}), (std::array<std::int16_t, 4>{12, 0, 0, 0}));
    // A leading minus sign is accepted, so negative positions survive.
    p = parseOutputItem("WIPx,QR=-5/7/8/9");
    EXPECT_EQ(p.QRposX, -5);
}

TEST(OutputParseSources, OneRecordPerSourceWithOutputsCutOrFilled) {
    // There are three sources but only one output entry. The first record gets LPT1 and its QR
    // height of 4, and the other two get empty outputs. Names are numbered from 1 by position.
    auto records = ParseSources("/pos/a/*.txt;/pos/b/*.txt;FTP:host", "LPT1,QR=1/2/3/4");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "Είσοδος 1");
    EXPECT_EQ(records[2].name, "Είσοδος 3");
    EXPECT_EQ(records[1].Source, "/pos/b/*.txt");
    EXPECT_EQ(records[0].Output, "LPT1");
    EXPECT_EQ(records[0].QRheight, 4);
    EXPECT_EQ(records[1].Output, "");
    EXPECT_EQ(records[2].Output, "");
    for (const auto& r : records) EXPECT_TRUE(r.enabled);

    // Output entries beyond the number of sources are dropped, so the number of records follows
    // the sources.
    EXPECT_EQ(ParseSources("a", "LPT1;LPT2;LPT3").size(), 1u);
}

// No sources, no inputs: the editor's boxes of an empty list write nothing back.
TEST(OutputParseSources, AnEmptyListHasNoItemsAndBuildsBackToNothing) {
    EXPECT_TRUE(ParseSources("", "").empty());
    // Outputs on their own create no records.
    EXPECT_TRUE(ParseSources("", "LPT1,QR=1/2/3/4").empty());
    // Both strings start out non-empty, to show that BuildSources overwrites them rather than
    // appending.
    std::string sources = "earlier", outputs = "earlier";
    ASSERT_TRUE(BuildSources(ParseSources("", ""), sources, outputs));
    EXPECT_EQ(sources, "");
    EXPECT_EQ(outputs, "");
}

TEST(OutputBuildSources, WritesBackgroundOnlyForWinOutputsAndTheQrPieceAlways) {
    std::string sources, outputs;
    // Only the second box, whose output starts with lower-case winp, gets a bitmap piece. The LPT1
    // box has an image but writes none, and the WINR box has an empty image. Every entry gets a QR
    // piece.
    ASSERT_TRUE(BuildSources({box("/pos/a", "LPT1", "/forms/a.bmp"),
                              box("/pos/b", "winpHP", "/forms/b.bmp", {9, 8, 7, 6}), box("/pos/c", "WINRHP", "")},
                             sources, outputs));
    EXPECT_EQ(sources, "/pos/a;/pos/b;/pos/c");
    EXPECT_EQ(outputs, "LPT1,QR=0/0/3/3;winpHP,bitmap=/forms/b.bmp,QR=9/8/7/6;WINRHP,QR=0/0/3/3");
}

TEST(OutputBuildSources, UnusedBoxesAreLeftOutButAnUnusedFirstBoxLeavesALeadingSeparator) {
    std::string sources, outputs;
    // The first and third boxes are disabled and are left out. The first one still leaves an empty
    // entry, hence the leading ';' in both strings.
    BuildSources({box("", "", {}, {0, 0, 3, 3}, false), box("/pos/b", "LPT2"), box("/pos/c", "LPT3", {}, {}, false),
                  box("/pos/d", "LPT4")},
                 sources, outputs);
    EXPECT_EQ(sources, ";/pos/b;/pos/d");
    EXPECT_EQ(outputs, ";LPT2,QR=0/0/3/3;LPT4,QR=0/0/3/3");
}

TEST(OutputBuildSources, WhatItBuildsParsesBackToTheSameBoxes) {
    std::vector<cls_ctlrProps> boxes = {box("/pos/a/*.txt", "WINPHP:GDI", "/forms/a.bmp", {900, 400, 150, 150}),
                                        box("FTP:host", "LPT1")};
    std::string sources, outputs;
    BuildSources(boxes, sources, outputs);
    auto parsed = ParseSources(sources, outputs);
    ASSERT_EQ(parsed.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Names come from ParseSources and are not stored in the strings, so they are cleared
        // before comparing with the original boxes.
        parsed[i].name.clear();
        EXPECT_EQ(parsed[i], boxes[i]) << i;
    }
}

}  // namespace
}  // namespace quon
