/*
 * Exercises PrintOutput::PrintOut, which takes an output entry, a piece of text, a flag saying
 * more text follows, an append mode and an optional picture. While the flag is true the text is
 * collected, and collected() shows it. The call with false sends the whole document by the route
 * the entry names: a raw job on a printer, a document drawn through the graphic printer, or a
 * port, file or shared printer written directly. The fixture runs in a temporary folder with fake
 * printers, a recording graphic printer and a scripted prompter. PrintOut returns 1 on success, 0
 * when there was nothing to do and -1 on failure, with the reason kept in lastError().
 */
#include "driver/output/print_out.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/text_file.h"
#include "driver/output/printer_fonts.h"
#include "support/fake_printers.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::FakePrinterSystem;
using testing::RecordingGraphicPrinter;
using testing::ScriptedPrompter;

class OutputPrintOut : public ::testing::Test {
protected:
    // Works inside the temporary folder, because files such as printer1.ini and lower-case route
    // files are read and written relative to the current folder. The default printer is the second
    // one in the list.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        printers_.printers = {"HP", "Kyocera", "Label"};
        printers_.defaultName = "Kyocera";
    }
    // Restores the folder so that later tests are not affected.
    void TearDown() override { std::filesystem::current_path(previous_); }

    testing::TempDir dir_;
    std::filesystem::path previous_;
    FakePrinterSystem printers_;
    RecordingGraphicPrinter graphic_;
    ScriptedPrompter prompter_;
    // Declared after the members it is built from, since members are initialised in declaration
    // order. The empty PortMap leaves only the built-in ports.
    PrintOutput output_{printers_, graphic_, prompter_, dir_.path(), PortMap()};
};

TEST_F(OutputPrintOut, AnEmptyTextWhileCollectingWithoutPictureDoesNothing) {
    // Leaves "kept" in the buffer, so the next calls can show that an empty text leaves it alone.
    output_.PrintOut("WINRHP", "kept", true, 0);
    EXPECT_EQ(output_.PrintOut("WINRHP", "", true, 0), 0);
    // Even a path that cannot be opened is not touched when there is no text and no picture.
    EXPECT_EQ(output_.PrintOut("/nonexistent/folder/file", "", true, 0), 0);
    EXPECT_EQ(output_.collected(), "kept");
    EXPECT_TRUE(printers_.jobs.empty());
}

TEST_F(OutputPrintOut, RawRouteSendsTheCollectedDocumentAsOneJobAndForgetsIt) {
    // The QR piece plays no part on a raw route without a picture. Binary bytes, including a zero
    // byte, are collected unchanged; the explicit length of 4 keeps the NUL.
    EXPECT_EQ(output_.PrintOut("WINRHP,QR=1/2/3/4", "first\r\n", true, 0), 1);
    EXPECT_EQ(output_.PrintOut("WINRHP,QR=1/2/3/4", std::string("\x1B@\x00\xFF", 4), true, 0), 1);
    EXPECT_TRUE(printers_.jobs.empty());
    // The final call appends "end" and sends a single job of 11 + 3 bytes to the printer named
    // after the WINR prefix.
    EXPECT_EQ(output_.PrintOut("WINRHP,QR=1/2/3/4", "end", false, 0), 1);
    // The short WIR form is also a raw route. With false on the first call, the text goes out at
    // once as a job of its own.
    EXPECT_EQ(output_.PrintOut("WIRHP", "second", false, 0), 1);

    ASSERT_EQ(printers_.jobs.size(), 2u);
    EXPECT_EQ(printers_.jobs[0].printer, "HP");
    EXPECT_EQ(printers_.jobs[0].data, std::string("first\r\n\x1B@\x00\xFF", 11) + "end");
    EXPECT_EQ(printers_.jobs[1].data, "second");
    EXPECT_EQ(output_.collected(), "");
    EXPECT_TRUE(graphic_.documents.empty());
    EXPECT_TRUE(prompter_.shown().empty());
}

TEST_F(OutputPrintOut, AMissingPrinterIsReportedAndTheDefaultPrinterUsed) {
    // The named printer is not among the fake ones. The ':GDI' marker is removed before the
    // lookup, so the message names only the printer and then the default that is used instead.
    output_.PrintOut("WINRCanon:GDI", "doc", false, 0);
    ASSERT_EQ(prompter_.shown().size(), 1u);
    EXPECT_EQ(prompter_.shown()[0].text,
              "Δεν βρέθηκε ο εκτυπωτής: Canon\r\n\r\n"
              "Η εκτύπωση θα δρομολογηθεί στον default εκτυπωτή των windows: Kyocera");
    EXPECT_EQ(prompter_.shown()[0].icon, MsgIcon::Information);
    ASSERT_EQ(printers_.jobs.size(), 1u);
    EXPECT_EQ(printers_.jobs[0].printer, "Kyocera");
}

TEST_F(OutputPrintOut, GraphicRouteDrawsInTheStoredFontOverTheBackgroundWithThePictureAtTheQrRectangle) {
    // Stores a bold size-9 font for the label printer in the folder's fonts file; the graphic
    // route looks the font up by printer name.
    ASSERT_TRUE(
        SavePrinterFont(printerFontsPath(dir_.path()), "Label", PrinterFont{2, "DejaVu Sans Mono", 9, true}).ok());
    dir_.write("form.bmp", "background");
    std::string entry = "WINPLabel:GDI,bitmap=" + (dir_ / "form.bmp").string() + ",QR=900/400/150/160";
    // The first call only collects. The second call has no text, ends the document and supplies
    // the picture.
    EXPECT_EQ(output_.PrintOut(entry, "a\r\n", true, 0), 1);
    EXPECT_EQ(output_.PrintOut(entry, "", false, 0, Picture{"QR"}), 1);

    ASSERT_EQ(graphic_.documents.size(), 1u);
    const auto& doc = *graphic_.documents[0];
    EXPECT_EQ(doc.printer, "Label");
    EXPECT_EQ(doc.font.size, 9);
    EXPECT_TRUE(doc.font.bold);
    // The recorded steps are the background file's contents, one line step for each line, and then
    // the picture at the QR rectangle. The empty line after the final CR LF is drawn too, 240
    // below the first line.
    EXPECT_EQ(doc.steps,
              (std::vector<std::string>{"background", "line 0: a", "line 240: ", "picture 900,400,150,160 QR"}));
    EXPECT_TRUE(doc.ended);
    EXPECT_TRUE(printers_.jobs.empty());
    EXPECT_EQ(output_.collected(), "");
}

TEST_F(OutputPrintOut, AMissingGraphicPrinterPrintsOnTheDefaultWithTheDefaultsFontAndCharacterSet) {
    ASSERT_TRUE(SavePrinterFont(printerFontsPath(dir_.path()), "Kyocera", PrinterFont{0, "Kyocera font", 11}).ok());
    dir_.write("printer1.ini", "255");  // Kyocera is at position 1: DOS Greek
    // The charset file is looked up by the default printer's position, not by the requested
    // printer's, and the text is decoded with that charset before drawing. The default printer's
    // stored font size of 11 is used as well.
    output_.PrintOut("WIPCanon", "\x89\x98\xA2\x9E\xA3\xE2\xA8\x98", false, 0);

    EXPECT_EQ(prompter_.shown().size(), 1u);
    ASSERT_EQ(graphic_.documents.size(), 1u);
    EXPECT_EQ(graphic_.documents[0]->printer, "Kyocera");
    EXPECT_EQ(graphic_.documents[0]->font.size, 11);
    EXPECT_EQ(graphic_.documents[0]->steps, (std::vector<std::string>{"line 0: Καλημέρα"}));
}

TEST_F(OutputPrintOut, ARawRoutePrintsAPictureAsAPageOfItsOwn) {
    // A raw route sends the text as a job and prints the picture as a separate graphic document on
    // the same printer, placed at the QR rectangle.
    output_.PrintOut("WINRHP,QR=10/20/30/40", "receipt", false, 0, Picture{"QR"});
    ASSERT_EQ(printers_.jobs.size(), 1u);
    EXPECT_EQ(printers_.jobs[0].data, "receipt");
    ASSERT_EQ(graphic_.documents.size(), 1u);
    EXPECT_EQ(graphic_.documents[0]->printer, "HP");
    EXPECT_EQ(graphic_.documents[0]->steps, (std::vector<std::string>{"picture 10,20,30,40 QR"}));
    EXPECT_TRUE(graphic_.documents[0]->ended);
}

TEST_F(OutputPrintOut, ALowerCaseGraphicRouteIsAFileThatReceivesTheWholeDocument) {
    // Lower-case winp is not a route prefix, so the entry names a file in the current folder. That
    // file ends up holding every part of the document.
    EXPECT_EQ(output_.PrintOut("winpHP", "line 1\r\n", true, 0), 1);
    EXPECT_EQ(output_.PrintOut("winpHP", "line 2\r\n", true, 0), 1);
    EXPECT_EQ(output_.PrintOut("winpHP", "", false, 0), 1);
    EXPECT_EQ(dir_.read("winpHP"), "line 1\r\nline 2\r\n");
    EXPECT_TRUE(printers_.jobs.empty());
    EXPECT_TRUE(graphic_.documents.empty());

    output_.PrintOut("winpHP", "next\r\n", false, 0);  // a new document replaces the file
    EXPECT_EQ(dir_.read("winpHP"), "next\r\n");
}

TEST_F(OutputPrintOut, FilesAreAppendedToOnRequestAndTheBufferIsLeftAlone) {
    dir_.write("WINDOWS.txt", "old\r\n");
    // Text collected for another entry stays in the buffer while files are written directly.
    output_.PrintOut("WIRHP", "pending", true, 0);
    // Append mode 1 adds to the existing file. Mode 0 on the next call replaces the file's
    // contents.
    EXPECT_EQ(output_.PrintOut("WINDOWS.txt", "new\r\n", false, 1), 1);
    EXPECT_EQ(dir_.read("WINDOWS.txt"), "old\r\nnew\r\n");
    EXPECT_EQ(output_.PrintOut("WINDOWS.txt", "only\r\n", false, 0), 1);
    EXPECT_EQ(dir_.read("WINDOWS.txt"), "only\r\n");
    EXPECT_EQ(output_.collected(), "pending");
}

TEST_F(OutputPrintOut, ASharedPrinterGetsTheDocumentAsOneJobAndIsNeverAppendedTo) {
    // Append mode 1 is given, yet the shared printer still receives only the collected document,
    // as one job at the final call.
    output_.PrintOut("\\\\WINSRV\\Receipts", "part 1 ", true, 1);
    EXPECT_TRUE(printers_.jobs.empty());
    output_.PrintOut("\\\\WINSRV\\Receipts", "part 2", false, 1);
    ASSERT_EQ(printers_.jobs.size(), 1u);
    EXPECT_EQ(printers_.jobs[0].printer, "\\\\WINSRV\\Receipts");
    EXPECT_EQ(printers_.jobs[0].data, "part 1 part 2");
}

TEST_F(OutputPrintOut, FailuresGiveMinusOneAndStillEndTheDocument) {
    // The folder does not exist, so opening the file fails, and lastError() starts with the path.
    EXPECT_EQ(output_.PrintOut("/no/such/folder/WIN.txt", "x", false, 0), -1);
    // The reason is kept for the job to report.
    EXPECT_TRUE(output_.lastError().starts_with("/no/such/folder/WIN.txt: ")) << output_.lastError();

    // The next raw job fails, and the collected text is dropped anyway, so it cannot reach the
    // next document.
    printers_.nextResult = kRawPrintCannotOpen;
    output_.PrintOut("WINRHP", "lost", true, 0);
    EXPECT_EQ(output_.PrintOut("WINRHP", "", false, 0), -1);
    EXPECT_EQ(output_.collected(), "");
    EXPECT_EQ(output_.lastError(), "HP: the document was not printed");

    // A graphic printer that refuses the document fails the same way and also empties the buffer.
    graphic_.refuse = true;
    output_.PrintOut("WINPHP", "lost", true, 0);
    EXPECT_EQ(output_.PrintOut("WINPHP", "", false, 0), -1);
    EXPECT_EQ(output_.collected(), "");
}

// A document that never gets its final call is forgotten: the next job holds
// only its own text, and a file left open for it is closed.
TEST_F(OutputPrintOut, AnAbandonedDocumentLeavesNothingForTheNext) {
    output_.PrintOut("WINRHP", "first, never finished\r\n", true, 0);
    output_.PrintOut("WINout.txt", "half", true, 0);
    // Drops the collected raw text and closes the file opened for the WINout.txt entry. The file
    // keeps what had been written to it.
    output_.abandonDocument();
    EXPECT_EQ(output_.collected(), "");
    EXPECT_EQ(ReadWholeFile(dir_.path() / "WINout.txt"), "half");

    EXPECT_EQ(output_.PrintOut("WINRHP", "second", false, 0), 1);
    ASSERT_EQ(printers_.jobs.size(), 1u);
    EXPECT_EQ(printers_.jobs[0].data, "second");
}

TEST_F(OutputPrintOut, WithoutAnyPrinterTheMessageNamesNoDefaultAndNothingPrints) {
    // With no printers and no default, the fallback message has no name to give. The raw job then
    // fails with -1, after the message has been shown once.
    printers_.printers.clear();
    printers_.defaultName.clear();
    printers_.nextResult = kRawPrintCannotOpen;
    EXPECT_EQ(output_.PrintOut("WINRHP", "doc", false, 0), -1);
    ASSERT_EQ(prompter_.shown().size(), 1u);
    EXPECT_TRUE(prompter_.shown()[0].text.ends_with("windows: "));
}

}  // namespace
}  // namespace quon
