// The signature-file reader on the offscreen platform: the four boxes, "<"
// and ">", its reprint and re-issue entries and the text printing.
#include <gtest/gtest.h>

#include "driver/operations/reprint/frm_edit.h"
#include "driver/operations/reprint/signature_file_set.h"
#include "reprint/reprint_fixture.h"
#include "support/qt_app.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::ReprintTest;

// Records what a printer would be asked to draw: pages of three lines.
class RecordingGraphicPrinter final : public IGraphicPrinter {
public:
    class Document final : public IGraphicDocument {
    public:
        explicit Document(RecordingGraphicPrinter& owner) : owner_(owner) {}
        double pageHeightTwips() const override { return 900; }
        double textHeightTwips(const std::string&) const override { return 300; }
        bool loadBackground(const std::string&) override { return false; }
        void drawBackground() override {}
        void newPage() override { owner_.pages.emplace_back(); }
        void printLine(const std::string& utf8, double) override { owner_.pages.back().push_back(utf8); }
        bool drawPicture(const Picture&, const TwipsRect&) override { return false; }
        Status end() override { return success(); }

    private:
        RecordingGraphicPrinter& owner_;
    };

    Result<std::unique_ptr<IGraphicDocument>> startDocument(const std::string& name, const PrinterFont& f) override {
        printer = name;
        font = f.name + " " + std::to_string(f.size);
        pages.assign(1, {});
        return std::unique_ptr<IGraphicDocument>(std::make_unique<Document>(*this));
    }

    std::string printer, font;
    std::vector<std::vector<std::string>> pages;
};

class Reader : public ReprintTest {
protected:
    Reader() : reprintDeps(deps()) {
        testing::qtApp();
        fs::create_directories(folder);
        for (const char* counter : {"0001", "0002"}) {
            const std::string stem = prefix + counter;
            work.write("sig/" + stem + "_a.txt", utf8ToWin1253("ΠΑΡΑΣΤΑΤΙΚΟ ") + counter + "\r\nLINE 2\r\nLINE 3\r\n");
            work.write("sig/" + stem + "_b.txt", signatureLine(std::string("0000") + counter, serial) + "\r\n");
            work.write("sig/" + stem + "_e.txt", std::string("E ") + counter + "\r\n");
        }
        work.write("sig/" + serial + "2412121800" + "0001_c.txt", "Z DAY\r\n");
        reissueDeps = std::make_unique<ReissueDeps>(
            ReissueDeps{drv, prompter, [this] { return box.get(); }, [] { return false; }, work.path()});
    }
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

TEST_F(Reader, TheElotMenusPrintTheFilesAsText) {
    auto reader = open(prefix + "0001_a.txt");
    reader->choosePrinter = [] { return std::optional<std::string>("POS-58"); };
    reader->printWithSignatureAction()->trigger();
    EXPECT_EQ(printers.printer, "POS-58");
    EXPECT_EQ(printers.font, "Courier New Greek 10");
    const std::vector<std::vector<std::string>> withSignature{
        {"ΠΑΡΑΣΤΑΤΙΚΟ 0001", "LINE 2", "LINE 3"}, {signatureLine("00000001", serial)}};
    EXPECT_EQ(printers.pages, withSignature);

    reader->printWithoutSignatureAction()->trigger();
    EXPECT_EQ(printers.pages.size(), 1u);
    reader->choosePrinter = [] { return std::optional<std::string>(); };  // the dialog cancelled
    printers.pages.clear();
    reader->printWithoutSignatureAction()->trigger();
    EXPECT_TRUE(printers.pages.empty());
}

}  // namespace
}  // namespace quon
