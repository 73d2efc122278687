// The command-line grammar: items, operation words, flags and the document
// command with its appended " 1".
#include "driver/command/command_line.h"

#include <gtest/gtest.h>

#include "common/codec.h"

namespace quon {
namespace {

// Items are split at each single blank, so a doubled or trailing blank gives an empty item and an
// empty line gives one empty item; item positions therefore never shift.
TEST(CommandLine, ItemsAreCutAtEverySingleBlank) {
    EXPECT_EQ(cutItems("1 makezreport 0 0 0"), (std::vector<std::string>{"1", "makezreport", "0", "0", "0"}));
    EXPECT_EQ(cutItems("1  x"), (std::vector<std::string>{"1", "", "x"}));
    EXPECT_EQ(cutItems("a "), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(cutItems(""), (std::vector<std::string>{""}));
}

TEST(CommandLine, TheFirstWordFoundInTheLowerCasedLineChoosesTheOperation) {
    struct Case {
        const char* line;
        CommandOp op;
    };
    // The line holding "sendcommand2" must come out as SendCommand2 even though it also contains
    // "sendcommand".
    const Case cases[] = {
        {"1 MAKEZREPORT 0 0 0", CommandOp::MakeZReport},
        {"1 GetDllPath 0 0 0", CommandOp::GetDllPath},
        {"1 sendcommand2|/tmp/out/ 0 0 0 a/", CommandOp::SendCommand2},
        {"1 sendcommand 0 0 0 a/", CommandOp::SendCommand},
        {"1 /pos/verifysign/inv.txt 0 out.prn", CommandOp::VerifySign},  // a path holding a word
        {"1 checkboxsystem 0 0 0 makezreport", CommandOp::MakeZReport},  // searched in the table's order
        {"1 /pos/inv.txt 0 out.prn", CommandOp::Document},
    };
    for (const auto& c : cases) EXPECT_EQ(findOperation(c.line), c.op) << c.line;
    // Each operation carries the name of its result file.
    EXPECT_EQ(commandOperation(CommandOp::SendCommand2).resultFile, "SendComm.Out");
    EXPECT_EQ(commandOperation(CommandOp::CreateBackupFiles).resultFile, "BackUp.Out");
}

TEST(CommandLine, FlagsAreTruthValuesAndAMissingOrOtherItemFails) {
    // Items count from 0. Item 2 "TRUE" shows truth values ignore case, "-1" counts as true and
    // "0" as false.
    const CommandItems items("1 word TRUE false -1 0 yes");
    EXPECT_TRUE(items.truth(2));
    EXPECT_FALSE(items.truth(3));
    EXPECT_TRUE(items.truth(4));
    EXPECT_FALSE(items.truth(5));
    try {
        (void)items.truth(6);
        FAIL() << "\"yes\" is no truth value";
    } catch (const CommandFailure& f) {
        EXPECT_EQ(f.number, failure::kNotATruthValue);
    }
    try {
        (void)items.text(7);
        FAIL() << "item 7 is missing";
    } catch (const CommandFailure& f) {
        // The failure message names the missing item's index.
        EXPECT_EQ(f.number, failure::kMissingItem);
        EXPECT_NE(std::string(f.what()).find('7'), std::string::npos);
    }
}

TEST(CommandLine, DocumentCommandWithTheAppendedItem) {
    DocumentCommand four;
    // The four items plus the appended "1" make item 4 the show flag. The Out name is the file's
    // name cut at its last dot.
    readDocumentCommand("1 /pos/a.b/inv.txt 0 out.prn", four);
    EXPECT_EQ(four.port, "1");
    EXPECT_EQ(four.path, "/pos/a.b/inv.txt");
    EXPECT_EQ(four.outFile, "inv.Out");  // the dot of the folder does not count
    EXPECT_EQ(four.output, "out.prn");
    EXPECT_TRUE(four.show);  // the appended " 1"
    EXPECT_FALSE(four.reprint);

    DocumentCommand named;
    // The path splits at ';' into the document and a result file name. Item 2 set to "1" turns dos
    // on, and item 4 "0" turns the window off.
    readDocumentCommand("com2 inv.txt;answer.txt 1 LPT1 0", named);
    EXPECT_EQ(named.path, "inv.txt");
    EXPECT_EQ(named.resultFilename, "answer.txt");
    EXPECT_TRUE(named.dos);
    EXPECT_FALSE(named.show);

    DocumentCommand five;
    // The trailing blank makes item 4 empty, which shows the window, and the appended "1" becomes
    // item 5.
    readDocumentCommand("1 inv.txt 0 out.prn ", five);
    EXPECT_TRUE(five.show);  // an empty item 4 shows the window

    DocumentCommand seven;
    // Item 5 is the reference and item 6 gives st, so the appended "1" lands in en.
    readDocumentCommand("1 x 0 out.prn 0 00000012 2", seven);
    ASSERT_TRUE(seven.reprint);
    EXPECT_EQ(seven.reprint->reference, "00000012");
    EXPECT_EQ(seven.reprint->st, 2);
    EXPECT_EQ(seven.reprint->en, 1);  // the appended item

    DocumentCommand six;
    // With reference "last", st and en are both 0, even though the appended "1" sits at item 6.
    readDocumentCommand("1 x 0 out.prn 0 last", six);
    ASSERT_TRUE(six.reprint);
    EXPECT_EQ(six.reprint->st, 0);
    EXPECT_EQ(six.reprint->en, 0);

    DocumentCommand blankReference;
    // The doubled blank leaves the reference empty, so no reprint is set.
    readDocumentCommand("1 inv.txt 0 out.prn 0  2", blankReference);
    EXPECT_FALSE(blankReference.reprint);

    // Three items: the appended "1" is the output and item 4 is missing.
    for (const char* shortLine : {"1 inv.txt 0", "1 inv.txt"}) {
        DocumentCommand tooShort;
        try {
            readDocumentCommand(shortLine, tooShort);
            FAIL() << shortLine;
        } catch (const CommandFailure& f) {
            EXPECT_EQ(f.number, failure::kMissingItem);
        }
        // outFile is filled in before the missing item throws.
        EXPECT_EQ(tooShort.outFile, "inv.Out");  // known for the error files
    }
}

TEST(CommandLine, OutFileNames) {
    EXPECT_EQ(outFileNameOf("/home/pos/.local/out/inv.2024.txt"), "inv.Out");
    EXPECT_EQ(outFileNameOf("plain"), "plain.Out");
    // A 120-letter name is cut to 99 letters before ".Out".
    EXPECT_EQ(outFileNameOf(std::string(120, 'n') + ".txt"), std::string(99, 'n') + ".Out");
}

TEST(CommandLine, DeviceCommandsGoToTheDeviceInItsCodePage) {
    // UTF-8 text goes out in Windows-1253, input already in that code page stays as it is, and
    // ASCII is unchanged.
    EXPECT_EQ(deviceText("7/1/Καλημέρα/"), utf8ToWin1253("7/1/Καλημέρα/"));
    EXPECT_EQ(deviceText("7/1/\xCA\xE1\xEB/"), "7/1/\xCA\xE1\xEB/");  // already Windows-1253
    EXPECT_EQ(deviceText("a/"), "a/");
}

}  // namespace
}  // namespace quon
