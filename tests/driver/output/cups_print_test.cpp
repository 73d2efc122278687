// Printing through a real CUPS: a private cupsd started by this test binary
// (once, for all its tests), whose queues deliver every job to a listener
// here. Raw jobs are compared byte for byte; graphic jobs arrive as the PDF
// that Qt hands to CUPS and are read back with poppler's tools and zbarimg.

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <map>
#include <sstream>

#include "driver/output/cups_printer_system.h"
#include "driver/output/print_out.h"
#include "driver/output/printer_fonts.h"
#include "driver/output/qr_picture.h"
#include "driver/output/qt_graphic_printer.h"
#include "driver/output/raw_output.h"
#include "support/private_cups.h"
#include "support/run_tool.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::JobListener;
using testing::PrivateCups;
using testing::runTool;
using testing::ScriptedPrompter;
using testing::TempDir;

// Queues in the order CUPS lists them; "Office" is the default.
const std::vector<std::string> kQueues = {"Labels", "Office", "Receipts"};

// The private CUPS shared by every test in the binary; CupsEnvironment::SetUp sets it only after
// every queue was added, so a null value seen in CupsTest::SetUp means the environment failed.
PrivateCups* gCups = nullptr;
// One listener per queue name from kQueues; the pointers come from the PrivateCups and are cleared
// in TearDown before the server is destroyed.
std::map<std::string, JobListener*> gListeners;

// A gtest global environment: SetUp runs once before the first test and TearDown after the last,
// so cupsd starts once for the whole binary.
class CupsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        cups_ = std::make_unique<PrivateCups>();
        // A failed ASSERT returns from SetUp early and leaves gCups null, so each test then fails
        // at its own check instead of talking to no server.
        ASSERT_TRUE(cups_->running()) << cups_->error();
        for (const auto& name : kQueues) {
            // Only "Office" gets true, making it the default destination that the default-printer
            // and missing-printer tests expect.
            JobListener* listener = cups_->addQueue(name, name == "Office");
            ASSERT_NE(listener, nullptr) << "lpadmin refused queue " << name;
            gListeners[name] = listener;
        }
        gCups = cups_.get();
    }
    void TearDown() override {
        gListeners.clear();
        gCups = nullptr;
        // Reset last, after the map and gCups no longer point into the server.
        cups_.reset();
    }

private:
    std::unique_ptr<PrivateCups> cups_;
};

// Every byte value 0 to 255, three rounds (768 bytes), so a raw path that drops, translates or
// stops at any byte, NUL and CR/LF included, fails the exact comparison.
std::string allByteValues() {
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

class CupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gCups, nullptr) << "no private CUPS";
        // Jobs left from an earlier test would otherwise be counted by jobsOf and
        // expectNoFurtherJob.
        for (auto& [name, listener] : gListeners) listener->clear();
        previous_ = std::filesystem::current_path();
        // TearDown puts the previous directory back so the next test starts from where this one
        // did.
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    std::vector<std::string> jobsOf(const std::string& queue, std::size_t count) {
        // Returns whatever arrived, which may be fewer than count, so callers check the size
        // themselves.
        return gListeners.at(queue)->waitForJobs(count);
    }
    // Waits for exactly one job more than `count` could be, then insists on `count`.
    void expectNoFurtherJob(const std::string& queue, std::size_t count) {
        // If a stray job arrives within half a second the result holds count + 1 jobs and the
        // expectation fails.
        EXPECT_EQ(gListeners.at(queue)->waitForJobs(count + 1, std::chrono::milliseconds(500)).size(), count) << queue;
    }

    // A graphic job as a file, and what poppler reads in it.
    std::filesystem::path savePdf(const std::string& job, const std::string& name = "job.pdf") {
        // EXPECT rather than ASSERT: the job is still written so the poppler tools can report what
        // it is.
        EXPECT_TRUE(job.starts_with("%PDF")) << "not a PDF job";
        return dir_.write(name, job);
    }
    std::vector<std::string> pagesText(const std::filesystem::path& pdf) {
        // pdftotext ends each page with a form feed; the loop keeps the text before each one, so a
        // PDF whose text holds no form feed yields no pages.
        std::string text = runTool({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}).out;
        std::vector<std::string> pages;
        std::size_t start = 0, feed;
        while ((feed = text.find('\f', start)) != std::string::npos) {
            pages.push_back(text.substr(start, feed - start));
            start = feed + 1;
        }
        return pages;
    }

    TempDir dir_;
    std::filesystem::path previous_;
    CupsPrinterSystem printers_;
    QtGraphicPrinter graphic_;
    ScriptedPrompter prompter_;
    // Declared last on purpose: members are built in declaration order and output_ takes
    // references to printers_, graphic_, prompter_ and dir_, which must already exist.
    PrintOutput output_{printers_, graphic_, prompter_, dir_.path(), PortMap()};
};

// Lines that are empty or only spaces are dropped, so blank lines pdftotext puts between text
// lines are not compared.
std::vector<std::string> nonEmptyLines(const std::string& page) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    return lines;
}

using OutputCupsPrinters = CupsTest;
using OutputCupsRaw = CupsTest;
using OutputCupsGraphic = CupsTest;

TEST_F(OutputCupsPrinters, TheListAndTheDefaultAreTheCupsDestinations) {
    // CUPS lists destinations in name order, so Office, the default, sits at index 1.
    EXPECT_EQ(printers_.printerNames(), kQueues);
    EXPECT_EQ(printers_.defaultPrinter(), "Office");
    EXPECT_EQ(DefaultPrinterIndex(printers_), 1);
    EXPECT_EQ(FindPrinterIndex(printers_, "Receipts"), 2);
    EXPECT_EQ(FindPrinterIndex(printers_, "receipts"), -1);  // letter case counts
}

TEST_F(OutputCupsRaw, AJobReachesThePrinterByteExact) {
    const std::string bytes = allByteValues();
    EXPECT_EQ(RawPrintToPrinter(printers_, "Receipts", bytes), kRawPrintOk);
    auto jobs = jobsOf("Receipts", 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], bytes);
}

// Both an unknown queue and an unreachable server end as kRawPrintCannotOpen, and the unreachable
// server also lists no printers.
TEST_F(OutputCupsRaw, APrinterThatCannotBeReachedIsMinusOne) {
    EXPECT_EQ(RawPrintToPrinter(printers_, "NoSuchQueue", "x"), kRawPrintCannotOpen);
    CupsPrinterSystem nowhere("127.0.0.1:1");
    EXPECT_EQ(RawPrintToPrinter(nowhere, "Receipts", "x"), kRawPrintCannotOpen);
    EXPECT_TRUE(nowhere.printerNames().empty());
}

// first.substr(0, 12) ends after "\x1B@INVOICE 1\r" (1 + 1 + 7 + 1 + 1 + 1 bytes), so the CR/LF
// pair is split across two calls and must still come out as one job.
TEST_F(OutputCupsRaw, TwoDocumentsInARowDoNotLeakIntoEachOther) {
    const std::string first = "\x1B@INVOICE 1\r\n\xD3\xFD\xED\xEF\xEB\xEF 10,00\r\n";
    const std::string second = "INVOICE 2\r\n";
    output_.PrintOut("WINRReceipts", first.substr(0, 12), true, 0);
    output_.PrintOut("WINRReceipts", first.substr(12), true, 0);
    // The empty call with false closes the pieces given with true into one job; a second document
    // must then be a job of its own.
    EXPECT_EQ(output_.PrintOut("WINRReceipts", "", false, 0), 1);
    output_.PrintOut("WIRReceipts", second, true, 0);
    EXPECT_EQ(output_.PrintOut("WIRReceipts", "", false, 0), 1);

    auto jobs = jobsOf("Receipts", 2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0], first);
    EXPECT_EQ(jobs[1], second);
    expectNoFurtherJob("Receipts", 2);
}

TEST_F(OutputCupsRaw, AMissingPrinterPrintsOnTheDefaultQueueAfterTheMessage) {
    // Kitchen is no CUPS queue, so the prompter records one message and the text goes to Office.
    EXPECT_EQ(output_.PrintOut("WINRKitchen", "order 7\r\n", false, 0), 1);
    ASSERT_EQ(prompter_.shown().size(), 1u);
    EXPECT_EQ(prompter_.shown()[0].text,
              "Δεν βρέθηκε ο εκτυπωτής: Kitchen\r\n\r\n"
              "Η εκτύπωση θα δρομολογηθεί στον default εκτυπωτή των windows: Office");
    auto jobs = jobsOf("Office", 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], "order 7\r\n");
}

TEST_F(OutputCupsRaw, SharedPrinterPathsBecomeRawJobsOnThatServer) {
    const std::string bytes = allByteValues();
    // The same queue by host name and by address with the private cupsd's port, both in the
    // backslash share form.
    for (const std::string& path :
         {std::string("\\\\localhost\\Receipts"), "\\\\127.0.0.1:" + std::to_string(gCups->port()) + "\\Receipts"}) {
        // Cleared each round so jobsOf sees only this round's job.
        gListeners.at("Receipts")->clear();
        auto out = RawOutput::open(path, true, printers_, PortMap());
        ASSERT_TRUE(out) << out.error();
        // Two writes, 100 bytes and then the rest, must arrive as a single job.
        ASSERT_TRUE(out->write(bytes.substr(0, 100)).ok());
        ASSERT_TRUE(out->write(bytes.substr(100)).ok());
        ASSERT_TRUE(out->close().ok()) << path;
        auto jobs = jobsOf("Receipts", 1);
        ASSERT_EQ(jobs.size(), 1u) << path;
        EXPECT_EQ(jobs[0], bytes) << path;
    }
    // Opening a share path to a missing queue succeeds; the failure only shows at close.
    auto missing = RawOutput::open("\\\\localhost\\NoSuchQueue", false, printers_, PortMap());
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->close().ok());
}

TEST_F(OutputCupsRaw, APictureOnARawRouteComesAsASecondJob) {
    auto qr = QrPicture("raw route QR", qrBitmapPath(dir_.path()));
    ASSERT_TRUE(qr);
    // The QR entry on a raw route sends the text as one job and the picture as a second job, a
    // PDF.
    EXPECT_EQ(output_.PrintOut("WINRReceipts,QR=0/0/2880/2880", "text\r\n", false, 0, qr), 1);
    auto jobs = jobsOf("Receipts", 2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0], "text\r\n");
    auto pdf = savePdf(jobs[1]);
    ASSERT_EQ(
        runTool({"pdftoppm", "-r", "100", "-png", "-singlefile", pdf.string(), (dir_ / "page").string()}).exitCode, 0);
    // The PDF page is rendered at 100 dpi and decoded; zbarimg --raw prints the data followed by a
    // newline.
    EXPECT_EQ(runTool({"zbarimg", "--raw", "-q", (dir_ / "page.png").string()}).out, "raw route QR\n");
}

TEST_F(OutputCupsGraphic, TheDocumentPrintsInTheStoredFontAndGreekSurvives) {
    // The font stored for Labels must be the one embedded in the PDF; pdffonts lists it with its
    // spaces removed.
    ASSERT_TRUE(SavePrinterFont(printerFontsPath(dir_.path()), "Labels", PrinterFont{0, "DejaVu Serif", 11}).ok());
    // "Τιμολόγιο 17" and "Σύνολο 12,40" in Windows-1253, as documents come.
    const std::string document = "\xD4\xE9\xEC\xEF\xEB\xFC\xE3\xE9\xEF 17\r\n\xD3\xFD\xED\xEF\xEB\xEF 12,40\r\n";
    output_.PrintOut("WINPLabels", document, true, 0);
    EXPECT_EQ(output_.PrintOut("WINPLabels", "", false, 0), 1);

    auto jobs = jobsOf("Labels", 1);
    ASSERT_EQ(jobs.size(), 1u);
    auto pdf = savePdf(jobs[0]);
    auto pages = pagesText(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(nonEmptyLines(pages[0]), (std::vector<std::string>{"Τιμολόγιο 17", "Σύνολο 12,40"}));
    EXPECT_NE(runTool({"pdffonts", pdf.string()}).out.find("DejaVuSerif"), std::string::npos);
}

TEST_F(OutputCupsGraphic, WithoutAStoredFontTheDefaultFontIsAMonospaceFontWithGreek) {
    // No font is stored for Labels in this test's directory, so the default font is used.
    output_.PrintOut("WIPLabels", "\xC1\xE2\xE3 |\r\nWWW |\r\n", false, 0);  // "Αβγ |"
    auto jobs = jobsOf("Labels", 1);
    ASSERT_EQ(jobs.size(), 1u);
    auto pdf = savePdf(jobs[0]);
    std::string fonts = runTool({"pdffonts", pdf.string()}).out;
    EXPECT_NE(fonts.find("Mono"), std::string::npos) << fonts;
    // Equal widths: the bars of both lines stand in the same column.
    std::string layout = runTool({"pdftotext", "-layout", "-enc", "UTF-8", pdf.string(), "-"}).out;
    EXPECT_NE(layout.find("Αβγ |\nWWW |"), std::string::npos) << layout;
}

TEST_F(OutputCupsGraphic, PagesBreakByTheRuleAndEveryPageCarriesTheBackground) {
    // A plain light blue picture, used as the background of every page.
    QImage form(200, 280, QImage::Format_RGB32);
    form.fill(QColor(230, 240, 255));
    ASSERT_TRUE(form.save(QString::fromStdString((dir_ / "form.png").string())));
    ASSERT_TRUE(SavePrinterFont(printerFontsPath(dir_.path()), "Labels", PrinterFont{0, "DejaVu Sans Mono", 11}).ok());
    std::string document;
    for (int i = 1; i <= 200; ++i) document += "line " + std::to_string(i) + "\r\n";
    std::string entry = "WINPLabels,bitmap=" + (dir_ / "form.png").string();
    // The bitmap option in the entry names the background; 200 lines make sure of several pages.
    output_.PrintOut(entry, document, true, 0);
    output_.PrintOut(entry, "", false, 0);

    auto jobs = jobsOf("Labels", 1);
    ASSERT_EQ(jobs.size(), 1u);
    auto pdf = savePdf(jobs[0]);
    auto pages = pagesText(pdf);
    // At least three pages, so a full page in the middle is also checked.
    ASSERT_GE(pages.size(), 3u);
    // Every page but the last is full: the same number of lines, in order.
    std::size_t perPage = nonEmptyLines(pages[0]).size();
    int next = 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        auto lines = nonEmptyLines(pages[p]);
        if (p + 1 < pages.size()) {
            EXPECT_EQ(lines.size(), perPage) << "page " << p + 1;
        }
        for (const auto& line : lines) EXPECT_EQ(line, "line " + std::to_string(next++)) << "page " << p + 1;
    }
    EXPECT_EQ(next, 201);
    // The page count is the ceiling of 200 / perPage; with 60 lines a page (200 + 59) / 60 = 4.
    EXPECT_EQ(pages.size(), (200 + perPage - 1) / perPage);

    // pdfimages lists each drawn picture with its page number.
    std::istringstream list(runTool({"pdfimages", "-list", pdf.string()}).out);
    std::map<int, int> imagesOnPage;
    std::string line;
    // pdfimages -list starts with two header lines, skipped here; each following row begins with
    // its page number.
    std::getline(list, line);
    std::getline(list, line);
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        int page = 0;
        fields >> page;
        ++imagesOnPage[page];
    }
    // Every page has an entry, and each exactly one picture: the background drawn once per page.
    EXPECT_EQ(imagesOnPage.size(), pages.size());
    for (auto [page, count] : imagesOnPage) EXPECT_EQ(count, 1) << "page " << page;
}

TEST_F(OutputCupsGraphic, TheQrPictureStandsAtTheQrRectangleOfTheLastPage) {
    // 500 characters cycling through the 36 letters and digits.
    std::string qrData(500, ' ');  // the QR data of a long signature
    for (std::size_t i = 0; i < qrData.size(); ++i) qrData[i] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[i % 36];
    auto qr = QrPicture(qrData, qrBitmapPath(dir_.path()));
    ASSERT_TRUE(qr);
    // Two inches square, three inches from the left and four from the top of the printable area.
    std::string entry = "WINPLabels,QR=4320/5760/2880/2880";
    output_.PrintOut(entry, "signed document\r\n", true, 0);
    // The picture goes in with the closing call only, and must stand on the last page.
    EXPECT_EQ(output_.PrintOut(entry, "", false, 0, qr), 1);

    auto jobs = jobsOf("Labels", 1);
    ASSERT_EQ(jobs.size(), 1u);
    auto pdf = savePdf(jobs[0]);
    EXPECT_EQ(nonEmptyLines(pagesText(pdf).at(0)), (std::vector<std::string>{"signed document"}));
    // Render only the rectangle (at 100 dpi; the page margin is under a
    // quarter inch): the code is whole inside it.
    auto crop = [&](int x, int y, int size, const std::string& name) {
        runTool({"pdftoppm", "-r", "100", "-png", "-singlefile", "-x", std::to_string(x), "-y", std::to_string(y), "-W",
                 std::to_string(size), "-H", std::to_string(size), pdf.string(), (dir_ / name).string()});
        return runTool({"zbarimg", "--raw", "-q", (dir_ / (name + ".png")).string()}).out;
    };
    EXPECT_EQ(crop(290, 390, 230, "qr"), qrData + "\n");
    // The crop from the page corner ends at 280 px, short of the picture's left edge at 300 px, so
    // no code is found there.
    EXPECT_EQ(crop(0, 0, 280, "elsewhere"), "");
}

TEST_F(OutputCupsGraphic, TheCharacterSetFileOfThePrinterDecidesHowBytesRead) {
    // The file name's number is the printer's index in the list, 0 for Labels.
    dir_.write("printer0.ini", "255\r\n");  // Labels is the first printer: DOS Greek
    output_.PrintOut("WIPLabels", "\x89\x98\xA2\x9E\xA3\xE2\xA8\x98", false, 0);  // Καλημέρα in code page 737
    auto jobs = jobsOf("Labels", 1);
    ASSERT_EQ(jobs.size(), 1u);
    // The bytes are read through the character set named in that file, not as Windows-1253.
    EXPECT_EQ(nonEmptyLines(pagesText(savePdf(jobs[0])).at(0)), (std::vector<std::string>{"Καλημέρα"}));
}

}  // namespace
}  // namespace quon

// AddGlobalTestEnvironment gives the environment to gtest, which calls its SetUp at the start of
// RUN_ALL_TESTS; the QGuiApplication must live for all the Qt printing the tests do.
int main(int argc, char** argv) {
    // The environment's cupsd must be pointed at before Qt or CUPS clients start.
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new quon::CupsEnvironment);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
