// The signature-file reader on the offscreen platform: the four boxes, "<"
// and ">", its reprint and re-issue entries and the text printing.
#include "driver/operations/reprint/frm_edit.h"

#include <gtest/gtest.h>

#include "driver/operations/reprint/reprint_fixture.h"
#include "driver/operations/reprint/signature_file_set.h"
#include "support/fake_printers.h"
#include "support/qt_app.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::DrawnDocument;
using testing::RecordingGraphicPrinter;
using testing::ReprintTest;

// Writes _a, _b and _e files for counters 0001 and 0002 and a single _c file for the day into
// work/sig, and builds the reader's dependencies.
class Reader : public ReprintTest {
protected:
    // qtApp() ensures the application object exists before open() creates any widget.
    Reader() : reprintDeps(deps()) {
        testing::qtApp();
        // Pages of three lines, no background.
        printers.pageHeight = 900;
        printers.lineHeight = 300;
        printers.backgroundLoads = false;
        fs::create_directories(folder);
        for (const char* counter : {"0001", "0002"}) {
            const std::string stem = prefix + counter;
            // The _a text is stored in Windows-1253; the box shows it decoded, with each "\r\n" as
            // "\n".
            work.write("sig/" + stem + "_a.txt", utf8ToWin1253("ΠΑΡΑΣΤΑΤΙΚΟ ") + counter + "\r\nLINE 2\r\nLINE 3\r\n");
            work.write("sig/" + stem + "_b.txt", signatureLine(std::string("0000") + counter, serial) + "\r\n");
            work.write("sig/" + stem + "_e.txt", std::string("E ") + counter + "\r\n");
        }
        // Every document shows the day's single _c file, even the empty counter past the last one.
        work.write("sig/" + serial + "2412121800" + "0001_c.txt", "Z DAY\r\n");
        // The running check returns false, so F9 refuses in the Shift+F9 test.
        reissueDeps = std::make_unique<ReissueDeps>(
            ReissueDeps{drv, prompter, [this] { return box.get(); }, [] { return false; }, work.path(), app.path()});
    }
    // signatureFilesFor turns any one of a document's file names into its file set, and the reader
    // is built over that set.
    std::unique_ptr<FrmEdit> open(const std::string& name) {
        auto files = signatureFilesFor(folder / name);
        EXPECT_TRUE(files);
        return std::make_unique<FrmEdit>(FrmEditDeps{reprintDeps, *reissueDeps, prompter, printers}, *files);
    }
    static std::string text(QPlainTextEdit* box) { return box->toPlainText().toStdString(); }

    fs::path folder = work / "sig";
    std::string prefix = serial + "2412120001";
    ReprintDeps reprintDeps;
    std::unique_ptr<ReissueDeps> reissueDeps;
    RecordingGraphicPrinter printers;
};

// Opening by the _b file still finds all four of the document's files; the title, the box texts
// and the three shortcuts are checked.
TEST_F(Reader, AnyOfADocumentsFilesOpensAllFour) {
    EXPECT_FALSE(signatureFilesFor(folder / "notes.txt"));
    auto reader = open(prefix + "0002_b.txt");
    EXPECT_EQ(reader->files().a, folder / (prefix + "0002_a.txt"));
    EXPECT_EQ(reader->windowTitle().toStdString(), " Αναγνώστης Αρχείων ΕΑΦΔΣΣ");
    EXPECT_EQ(text(reader->boxA()), "ΠΑΡΑΣΤΑΤΙΚΟ 0002\nLINE 2\nLINE 3\n");
    EXPECT_EQ(text(reader->boxB()), signatureLine("00000002", serial) + "\n");
    EXPECT_EQ(text(reader->boxC()), "Z DAY\n");
    EXPECT_EQ(text(reader->boxE()), "E 0002\n");
    EXPECT_EQ(reader->reissueAction()->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(reader->reprintLastAction()->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(reader->reprintShownAction()->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F9));
}

// "Next" from 0002 moves to 0003, which has no files: its _a box is empty and "next" is disabled.
// Back at 0001 both buttons stay on, and one more step back disables "previous".
TEST_F(Reader, MovingPastTheLastDocumentDisablesNextAndLeavesPreviousOn) {
    auto reader = open(prefix + "0002_a.txt");
    reader->nextButton()->click();
    EXPECT_FALSE(reader->nextButton()->isEnabled());
    EXPECT_TRUE(reader->previousButton()->isEnabled());
    EXPECT_EQ(reader->files().a, folder / (prefix + "0003_a.txt"));
    EXPECT_EQ(text(reader->boxA()), "");
    EXPECT_EQ(text(reader->boxC()), "Z DAY\n");  // the day's Z stays

    reader->previousButton()->click();
    reader->previousButton()->click();
    EXPECT_EQ(text(reader->boxE()), "E 0001\n");
    EXPECT_TRUE(reader->previousButton()->isEnabled());
    EXPECT_TRUE(reader->nextButton()->isEnabled());
    reader->previousButton()->click();
    EXPECT_FALSE(reader->previousButton()->isEnabled());
}

// Shift+F9 asks with the shown document's number and then writes its kept text to OutPrnNet_; F9
// refuses because the fixture's running check returns false.
TEST_F(Reader, ShiftF9ReprintsTheShownDocumentAndF9NeedsSigningToRun) {
    drv.OutPrnNet_ = path("out.prn");
    keep("00000001", "00", "FIRST\r\n");
    keep("00000002", "00", "SECOND\r\n");
    auto reader = open(prefix + "0001_a.txt");
    prompter.answer(Answer::Ok);
    reader->reprintShownAction()->trigger();
    EXPECT_EQ(prompter.texts().at(0), "Θέλετε να επανεκτυπωθεί το παραστατικό 00000001");
    EXPECT_TRUE(out("out.prn").starts_with("FIRST\r\n"));

    reader->reissueAction()->trigger();
    EXPECT_EQ(prompter.texts().back(), "Δέν Έχεται Eνεργοποιήσει την Σήμανση Στοιχείων ...");
}

// choosePrinter stands in for the printer dialog: a name prints to that printer, and an empty
// optional means cancelled, which prints nothing.
TEST_F(Reader, TheElotMenusPrintTheFilesAsText) {
    auto reader = open(prefix + "0001_a.txt");
    reader->choosePrinter = [] { return std::optional<std::string>("POS-58"); };
    reader->printWithSignatureAction()->trigger();
    ASSERT_EQ(printers.documents.size(), 1u);
    const DrawnDocument& withSignature = *printers.documents[0];
    EXPECT_EQ(withSignature.printer, "POS-58");
    EXPECT_EQ(withSignature.font.name + " " + std::to_string(withSignature.font.size), "Courier New Greek 10");
    // Three lines fill a page; the signature line begins the next.
    EXPECT_EQ(withSignature.steps,
              (std::vector<std::string>{"line 0: ΠΑΡΑΣΤΑΤΙΚΟ 0001", "line 300: LINE 2", "line 600: LINE 3", "page",
                                        "line 0: " + signatureLine("00000001", serial)}));
    EXPECT_TRUE(withSignature.ended);

    reader->printWithoutSignatureAction()->trigger();
    ASSERT_EQ(printers.documents.size(), 2u);
    // Without the signature line the three _a lines fit on one page.
    EXPECT_EQ(printers.documents[1]->pages(), 1);
    reader->choosePrinter = [] { return std::optional<std::string>(); };  // the dialog cancelled
    reader->printWithoutSignatureAction()->trigger();
    EXPECT_EQ(printers.documents.size(), 2u);
}

}  // namespace
}  // namespace quon
