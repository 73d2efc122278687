// The document layout editor's work, headless: filling the 30 boxes from
// Param.ini's lists, expanding and collapsing, what a box shows, confirming
// and clearing with the lists rebuilt, the QR boxes' numbers, and what a
// chosen printer and font become.

#include "driver/params/layout_editor.h"

#include <gtest/gtest.h>

#include "common/codec.h"
#include "driver/params/layout_texts.h"
#include "support/scripted_prompter.h"

namespace quon::testing {
namespace {

// Lists as Param.ini holds them: a folder pattern to a port, an FTP source to
// a graphic printer with a background, a Greek folder to a raw printer.
const std::string kFileIn = "/pos/out/*.txt;FTP:ftp.example.gr|pos|secret|in|a|/tmp/a;" +
                            utf8ToWin1253("/pos/Τιμολόγια/*.prn");
// Paired by position with kFileIn: item 1 goes with "LPT1", item 2 with the bitmap printer and
// item 3 with "WINRLabels", so boxes 0, 1 and 2 are in use and box 3 is the first unused one.
const std::string kOutPrnNet =
    "LPT1,QR=0/0/3/3;WINPOffice,bitmap=/pics/bg.bmp,QR=900/400/150/150;"
    "WINRLabels,QR=10/20/30/40";

// Each test starts from an editor already filled with the three-input lists above, and with a
// prompter whose shown() list starts empty.
class LayoutEditorTest : public ::testing::Test {
protected:
    // Runs in the body, after both members are built, so fill() sees a fully constructed editor.
    LayoutEditorTest() { editor.fill(kFileIn, kOutPrnNet); }
    // What box k shows, as a user would confirm it unchanged.
    BoxTexts shownTexts(int k) const { return editor.display(k).texts; }

    ScriptedPrompter prompter;
    // Declared after prompter, because members are built in declaration order and the editor takes
    // the prompter when it is constructed.
    LayoutEditor editor{prompter};
};

TEST_F(LayoutEditorTest, FillPutsEachInputIntoTheBoxOfItsNumberAndOpensNone) {
    // -1 means no box is expanded.
    EXPECT_EQ(editor.expandedIndex(), -1);
    EXPECT_EQ(editor.fileIn(), kFileIn);
    EXPECT_EQ(editor.outPrnNet(), kOutPrnNet);

    const BoxDisplay first = editor.display(0);
    EXPECT_EQ(first.title, "Είσοδος 1");
    // BoxTexts is in the order source, output, image, QR X, Y, width, height; a port box still
    // carries its QR numbers from "QR=0/0/3/3" even though they are not shown for a port.
    EXPECT_EQ(first.texts, (BoxTexts{"/pos/out/*.txt", "LPT1", "", "0", "0", "3", "3"}));
    EXPECT_TRUE(first.clearEnabled);

    const BoxDisplay second = editor.display(1);
    EXPECT_EQ(second.title, "Είσοδος 2");
    EXPECT_EQ(second.texts.image, "/pics/bg.bmp");
    EXPECT_EQ(second.texts.qrX, "900");
    EXPECT_EQ(second.texts.qrHeight, "150");

    // The Greek folder is shown as text, and kept as Param.ini's bytes.
    EXPECT_EQ(editor.display(2).texts.source, "/pos/Τιμολόγια/*.prn");
    // props() keeps the Windows-1253 bytes from Param.ini, while display() gives the same path as
    // UTF-8 text.
    EXPECT_EQ(editor.props(2).Source, utf8ToWin1253("/pos/Τιμολόγια/*.prn"));

    // A box without an input keeps its design title and values, unused.
    for (int k : {3, 29}) {
        const BoxDisplay unused = editor.display(k);
        // An unused box shows kUnsetTitle, unlike a cleared box, whose title is empty.
        EXPECT_EQ(unused.title, layout_text::kUnsetTitle) << k;
        EXPECT_EQ(unused.texts, BoxTexts{}) << k;
        EXPECT_FALSE(unused.clearEnabled) << k;
        EXPECT_EQ(unused.picture, OutputPicture::None) << k;
        EXPECT_FALSE(editor.props(k).enabled) << k;
    }
    // Filling never prompts the user, even for the Greek path.
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(LayoutEditorTest, AClickOpensABoxClosingTheOtherAndASecondClickClosesIt) {
    struct Step {
        int click;
        int expanded;
    };
    // Traced: 4 opens 4, 4 again closes it, 4 reopens it, 7 moves the expansion to 7, 0 opens and
    // closes 0, 29 opens 29, then 30 and -1 leave 29 open.
    const Step steps[] = {{4, 4},  {4, -1},  {4, 4},   {7, 7},  {0, 0},
                          {0, -1}, {29, 29}, {30, 29}, {-1, 29}};  // clicks outside the grid change nothing
    for (const Step& s : steps) {
        editor.click(s.click);
        EXPECT_EQ(editor.expandedIndex(), s.expanded) << "after a click on " << s.click;
    }
    editor.fill(kFileIn, kOutPrnNet);  // a fresh load opens none
    EXPECT_EQ(editor.expandedIndex(), -1);
}

TEST_F(LayoutEditorTest, TheOutputDecidesThePictureAndWhetherTheQrFieldsShow) {
    struct Case {
        const char* output;
        OutputPicture picture;
        bool qrShown;
    };
    // The picture is Printer whenever "win" appears anywhere in the output, in any case, and Port
    // otherwise. In each case the QR fields show exactly when the picture is Printer.
    const Case cases[] = {
        {"LPT1", OutputPicture::Port, false},
        {"COM2", OutputPicture::Port, false},
        {"/var/out/doc.prn", OutputPicture::Port, false},
        {"\\\\server\\queue", OutputPicture::Port, false},
        {"WINPOffice", OutputPicture::Printer, true},
        {"WINRLabels", OutputPicture::Printer, true},
        {"wipOffice", OutputPicture::Port, false},  // only "win" in any case counts
        {"WiNp Office", OutputPicture::Printer, true},
        {"/home/winston/out.prn", OutputPicture::Printer, true},  // "win" anywhere
    };
    for (const Case& c : cases) {
        // Every case is confirmed into the same box 5, so each confirmation replaces the one
        // before it.
        ASSERT_TRUE(editor.confirm(5, {"/pos/*.txt", c.output})) << c.output;
        const BoxDisplay shown = editor.display(5);
        EXPECT_EQ(shown.picture, c.picture) << c.output;
        EXPECT_EQ(shown.qrFieldsShown, c.qrShown) << c.output;
    }
}

TEST_F(LayoutEditorTest, APortBoxConfirmedWithAChosenPrinterShowsThePrinterAndTheQrFields) {
    ASSERT_EQ(editor.display(0).picture, OutputPicture::Port);
    ASSERT_FALSE(editor.display(0).qrFieldsShown);

    BoxTexts typed = shownTexts(0);
    // A choice with raw false becomes "WINPOffice".
    typed.output = outputForPrinter({"Office", false});
    ASSERT_TRUE(editor.confirm(0, typed));
    EXPECT_EQ(editor.display(0).picture, OutputPicture::Printer);
    EXPECT_TRUE(editor.display(0).qrFieldsShown);
    // Only the first item changes. Its QR piece keeps the shown 0/0/3/3, and it has no bitmap
    // piece because box 0's picture text is empty.
    EXPECT_EQ(editor.outPrnNet(),
              "WINPOffice,QR=0/0/3/3;WINPOffice,bitmap=/pics/bg.bmp,QR=900/400/150/150;"
              "WINRLabels,QR=10/20/30/40");
}

TEST_F(LayoutEditorTest, OkWithABlankSourceOrOutputChangesNothingAndRebuildsNothing) {
    struct Case {
        const char* source;
        const char* output;
    };
    // Blank means empty or only spaces, yet the next test shows that an accepted text is stored
    // with its spaces.
    const Case cases[] = {{"", "LPT1"}, {"   ", "LPT1"}, {"/new/*.txt", ""}, {"/new/*.txt", "  "}, {"", ""}};
    // The picture and QR texts are filled in, so that only the blank source or output can explain
    // the refusal.
    for (int k : {1, 10}) {  // a box in use and an unused one
        const cls_ctlrProps before = editor.props(k);
        const BoxDisplay shownBefore = editor.display(k);
        for (const Case& c : cases) {
            // A blank refusal returns false silently: no message box is added (checked after the
            // loop).
            EXPECT_FALSE(editor.confirm(k, {c.source, c.output, "/pics/x.bmp", "1", "2", "3", "4"}))
                << k << " '" << c.source << "' '" << c.output << "'";
            EXPECT_EQ(editor.props(k), before) << k;
            EXPECT_EQ(editor.display(k), shownBefore) << k;
        }
    }
    EXPECT_EQ(editor.fileIn(), kFileIn);
    EXPECT_EQ(editor.outPrnNet(), kOutPrnNet);
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(LayoutEditorTest, ConfirmingTakesTheTextsUntrimmedAndRebuildsTheLists) {
    // Leading and trailing spaces stay in the texts, and the QR fields accept surrounding spaces
    // and a "+" sign.
    ASSERT_TRUE(editor.confirm(4, {" /pos/new/*.txt", "WINRLabels ", "/pics/p.bmp", " 12", "-5 ", "+7", "32767"}));
    const cls_ctlrProps& p = editor.props(4);
    EXPECT_EQ(p.name, "Είσοδος 5");
    EXPECT_EQ(p.Source, " /pos/new/*.txt");
    EXPECT_EQ(p.Output, "WINRLabels ");
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.QRposX, 12);
    EXPECT_EQ(p.QRposY, -5);
    EXPECT_EQ(p.QRwidth, 7);
    EXPECT_EQ(p.QRheight, 32767);
    // Box 4 follows three boxes in use and one unused, which leaves no item.
    EXPECT_EQ(editor.fileIn(), kFileIn + "; /pos/new/*.txt");
    // An outPrnNet item is the output, then ",bitmap=" and the picture when there is one, then
    // ",QR=x/y/width/height".
    EXPECT_EQ(editor.outPrnNet(), kOutPrnNet + ";WINRLabels ,bitmap=/pics/p.bmp,QR=12/-5/7/32767");
    EXPECT_EQ(editor.display(4).title, "Είσοδος 5");
    EXPECT_TRUE(editor.display(4).clearEnabled);
}

// The accepted range is -32768 to 32767.
TEST_F(LayoutEditorTest, AQrBoxWithoutASixteenBitWholeNumberRejectsTheConfirmation) {
    struct Case {
        int field;  // 0 X, 1 Y, 2 width, 3 height
        const char* typed;
        const char* caption;
    };
    // Each kind of bad text sits in a different field: out of range on either side, letters,
    // empty, a decimal, an exponent, hex, and a space after the sign.
    const Case cases[] = {
        {0, "70000", layout_text::kQrX},    {1, "abc", layout_text::kQrY},       {2, "", layout_text::kQrWidth},
        {3, "2.5", layout_text::kQrHeight}, {0, "32768", layout_text::kQrX},     {1, "-32769", layout_text::kQrY},
        {2, "1e3", layout_text::kQrWidth},  {3, "0x10", layout_text::kQrHeight}, {0, "- 1", layout_text::kQrX},
    };
    const cls_ctlrProps before = editor.props(1);
    for (const Case& c : cases) {
        BoxTexts typed = shownTexts(1);
        // The output is a printer, so the QR fields apply; only the one field in the case is made
        // bad.
        typed.output = "WINPLabels";
        // Maps the case's field index 0 to 3 onto the four QR texts, in the order of the Case
        // comment.
        std::string* fields[] = {&typed.qrX, &typed.qrY, &typed.qrWidth, &typed.qrHeight};
        *fields[c.field] = c.typed;
        // Counting before and after shows that each rejection adds exactly one message box.
        const std::size_t shownBefore = prompter.shown().size();

        EXPECT_FALSE(editor.confirm(1, typed)) << c.typed;

        ASSERT_EQ(prompter.shown().size(), shownBefore + 1) << c.typed;
        const ShownBox& box = prompter.shown().back();
        EXPECT_EQ(box.icon, MsgIcon::Warning);
        // The message names the field's caption in «», both limits, and the typed text in «»
        // (empty shows as «»).
        EXPECT_NE(box.text.find(std::string("«") + c.caption + "»"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("-32768"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("32767"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(std::string("«") + c.typed + "»"), std::string::npos) << box.text;
        // A rejection leaves the box's props and both lists untouched.
        EXPECT_EQ(editor.props(1), before) << c.typed;
        EXPECT_EQ(editor.fileIn(), kFileIn);
        EXPECT_EQ(editor.outPrnNet(), kOutPrnNet);
    }
    // The limits themselves are numbers.
    BoxTexts limits = shownTexts(1);
    // Both ends of the range are accepted.
    limits.qrX = "-32768";
    limits.qrY = "32767";
    EXPECT_TRUE(editor.confirm(1, limits));
    EXPECT_EQ(editor.props(1).QRposX, -32768);
}

// ";" separates the items of both lists and "," separates the pieces of an outPrnNet item, so ";"
// is refused in the source and output, and "," in the output and picture.
TEST_F(LayoutEditorTest, ASeparatorOfTheListsTypedIntoABoxRejectsTheConfirmation) {
    // Taken in, each would pair the sources after this box with the wrong outputs.
    struct Case {
        BoxTexts typed;
        const char* field;
        const char* separator;
    } cases[] = {{{"/pos/a.txt;/pos/b.txt", "LPT1"}, layout_text::kSourceField, ";"},
                 {{"/pos/a.txt", "LPT1;LPT2"}, layout_text::kOutputField, ";"},
                 {{"/pos/a.txt", "WINPOffice,2nd floor"}, layout_text::kOutputField, ","},
                 {{"/pos/a.txt", "WINPOffice", "/pics/a,b.bmp"}, layout_text::kImageField, ","}};
    // All cases target the unused box 4, so an accepted case would have added an item to both
    // lists.
    for (const Case& c : cases) {
        EXPECT_FALSE(editor.confirm(4, c.typed)) << c.typed.source << " " << c.typed.output;
        // The message names the field's caption and the separator, each in «».
        const std::string& told = prompter.shown().back().text;
        EXPECT_NE(told.find(std::string("«") + c.field + "»"), std::string::npos) << told;
        EXPECT_NE(told.find(std::string("«") + c.separator + "»"), std::string::npos) << told;
        EXPECT_EQ(editor.fileIn(), kFileIn);
        EXPECT_EQ(editor.outPrnNet(), kOutPrnNet);
    }
    // A comma in a source is no separator there.
    EXPECT_TRUE(editor.confirm(4, {"/pos/a,b.txt", "LPT1"}));
}

// The lists show the rule: every box in use after box 0 adds ";" before its item, and unused boxes
// add nothing.
TEST_F(LayoutEditorTest, ClearingEmptiesTheBoxAndTheRebuiltListsLoseIt) {
    struct Case {
        int box;
        std::string fileIn;
        std::string outPrnNet;
    };
    const std::string greek = utf8ToWin1253("/pos/Τιμολόγια/*.prn");
    const Case cases[] = {
        {1, "/pos/out/*.txt;" + greek, "LPT1,QR=0/0/3/3;WINRLabels,QR=10/20/30/40"},
        // Without the first box the lists begin with ";", as the printing expects.
        {0, ";FTP:ftp.example.gr|pos|secret|in|a|/tmp/a;" + greek,
         ";WINPOffice,bitmap=/pics/bg.bmp,QR=900/400/150/150;WINRLabels,QR=10/20/30/40"},
    };
    for (const Case& c : cases) {
        // Refilled before each case, so each clear starts from all three inputs.
        editor.fill(kFileIn, kOutPrnNet);
        EXPECT_TRUE(editor.clear(c.box));
        EXPECT_EQ(editor.fileIn(), c.fileIn);
        EXPECT_EQ(editor.outPrnNet(), c.outPrnNet);
        const BoxDisplay cleared = editor.display(c.box);
        EXPECT_EQ(cleared.title, "");
        EXPECT_EQ(cleared.texts, BoxTexts{});  // empty, QR 0, 0, 3, 3
        EXPECT_FALSE(cleared.clearEnabled);
        EXPECT_EQ(cleared.picture, OutputPicture::None);
        // A cleared box is no longer in use, the same as one that never had an input.
        EXPECT_FALSE(editor.props(c.box).enabled);
    }
    // Clearing all of them leaves no input at all.
    for (int k : {1, 2}) EXPECT_TRUE(editor.clear(k));
    EXPECT_EQ(editor.fileIn(), "");
    EXPECT_EQ(editor.outPrnNet(), "");
}

// Filling and then confirming every box unchanged must reproduce the lists byte for byte.
TEST_F(LayoutEditorTest, RealListsComeBackFromTheRebuildAsTheyWere) {
    // Lists as the editor writes them: every output with its QR piece, the
    // background only for Windows printers.
    struct Case {
        std::string fileIn;
        std::string outPrnNet;
    };
    const Case cases[] = {
        {kFileIn, kOutPrnNet},
        {"c:/pos/inv.txt", "LPT1,QR=0/0/3/3"},
        {"/pos/a/*.txt;/pos/b/*.txt", utf8ToWin1253("WINRΕκτυπωτής,QR=0/0/0/0;WINPΕκτυπωτής,QR=0/0/0/0")},
        {utf8ToWin1253("/μαγαζί/*.txt;/pos/b.txt"),
         utf8ToWin1253("WINPΓραφείο,bitmap=/εικόνες/φόντο.bmp,QR=-10/0/3/3;/dev/usb/lp0,QR=1/2/3/4")},
    };
    for (const Case& c : cases) {
        editor.fill(c.fileIn, c.outPrnNet);
        // Confirming every box unchanged rebuilds the lists from all of them.
        for (int k = 0; k < kLayoutBoxCount; ++k)
            if (editor.props(k).enabled) {
                ASSERT_TRUE(editor.confirm(k, shownTexts(k))) << k;
            }
        EXPECT_EQ(editor.fileIn(), c.fileIn);
        EXPECT_EQ(editor.outPrnNet(), c.outPrnNet);
    }
}

// Builds 32 sources and 32 outputs with a QR piece each, two more inputs than there are boxes.
TEST_F(LayoutEditorTest, InputsBeyondTheThirtiethHaveNoBoxAndTheListsStayUntilAChange) {
    std::string fileIn, outPrnNet;
    for (int i = 1; i <= 32; ++i) {
        fileIn += (i > 1 ? ";" : "") + ("/in/" + std::to_string(i));
        outPrnNet += (i > 1 ? ";" : "") + ("LPT" + std::to_string(i) + ",QR=0/0/3/3");
    }
    editor.fill(fileIn, outPrnNet);
    // The 30th input lands in the last box, index 29.
    EXPECT_EQ(editor.display(29).texts.source, "/in/30");
    // Without a confirm or a clear, the lists come back exactly as filled, inputs 31 and 32
    // included.
    EXPECT_EQ(editor.fileIn(), fileIn);
    EXPECT_EQ(editor.outPrnNet(), outPrnNet);
}

TEST(PrinterChoice, APrinterChoiceNamesTheOutputAndTheFontIsStoredRounded) {
    // Raw true gives "WINR" and false gives "WINP", followed by the printer's name unchanged.
    EXPECT_EQ(outputForPrinter({"Office", true}), "WINROffice");
    EXPECT_EQ(outputForPrinter({"Office", false}), "WINPOffice");
    EXPECT_EQ(outputForPrinter({"Εκτυπωτής", true}), "WINRΕκτυπωτής");
    // The key for the fonts file is the printer's name in Windows-1253.
    EXPECT_EQ(printerFontKey("Εκτυπωτής"), utf8ToWin1253("Εκτυπωτής"));

    PrinterFont stored;
    // The stored name is Windows-1253 padded with 37 spaces; fontChoiceFor gives it back as
    // trimmed UTF-8.
    stored.name = utf8ToWin1253("Γραμματοσειρά") + std::string(37, ' ');
    stored.size = 12;
    stored.bold = true;
    stored.underline = true;
    // FontChoice's flags are bold, italic, strikethrough and underline, in that order.
    EXPECT_EQ(fontChoiceFor(stored), (FontChoice{"Γραμματοσειρά", 12, true, false, false, true}));

    struct Case {
        double chosen;
        std::int16_t stored;
    };
    // Sizes round half up (10.5 becomes 11), a size under 1 becomes 1, and a size too large
    // becomes 32767.
    const Case sizes[] = {{10.4, 10}, {10.5, 11}, {10.6, 11}, {0.2, 1}, {1e9, 32767}};
    for (const Case& c : sizes) {
        // The index argument and the flags pass through to the stored font unchanged.
        const PrinterFont font = fontToStore({"DejaVu Sans Mono", c.chosen, false, true, true, false}, 3);
        EXPECT_EQ(font.size, c.stored) << c.chosen;
        EXPECT_EQ(font.index, 3);
        EXPECT_EQ(font.name, "DejaVu Sans Mono");
        EXPECT_TRUE(font.italic);
        EXPECT_TRUE(font.strikethrough);
    }
}

}  // namespace
}  // namespace quon::testing
