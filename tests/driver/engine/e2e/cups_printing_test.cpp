// Signed documents reach CUPS printers: QuonDriver runs as its own process
// against a private cupsd whose queues hand every job to a listener here. A
// raw route ("WINR") must deliver the document with its signature byte for
// byte, and the QR picture as a page of its own; a graphic route ("WINP")
// prints the document as a page, with the QR picture at the entry's QR place.

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "support/driver_install.h"
#include "support/private_cups.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct ResultFile {
    std::string code, text, qr;
};

ResultFile readResult(const fs::path& path) {
    auto lines = splitLines(readBytes(path));
    lines.resize(3);
    return {lines[0], lines[1], lines[2]};
}

class CupsPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cups_.running()) << cups_.error();
        receipts_ = cups_.addQueue("Receipts", true);
        labels_ = cups_.addQueue("Labels");
        plain_ = cups_.addQueue("Plain", true);
        ASSERT_TRUE(receipts_ && labels_ && plain_) << "lpadmin refused a queue";
        fs::create_directories(pos_);
        // Both draw the QR picture one inch square; the label printer five inches in.
        install_.writeSettings(
            {{(pos_ / "receipt.txt").string(), (pos_ / "label.txt").string(), (pos_ / "plain.txt").string()},
             {"WINRReceipts,QR=300/300/1440/1440", "WINPLabels,QR=7200/300/1440/1440", "WINRPlain"},
             ""});
        install_.writePortMap("com1 = emulated\n");
        // The driver inherits CUPS_SERVER, which points at the private cupsd.
        ASSERT_TRUE(driver_.start());
        ASSERT_TRUE(driver_.waitUntilOnLine()) << driver_.log();
    }

    // The QR code printed on the page of a graphic job.
    std::string qrOnPage(const std::string& pdfJob, const std::string& name) {
        if (!pdfJob.starts_with("%PDF")) return "not a graphic job";
        const fs::path pdf = dir_.write(name + ".pdf", pdfJob);
        const fs::path png = dir_ / name;
        if (runTool({"pdftoppm", "-r", "150", "-png", "-singlefile", pdf.string(), png.string()}).exitCode != 0)
            return "pdftoppm failed";
        return runTool({"zbarimg", "--raw", "-q", png.string() + ".png"}).out;
    }

    PrivateCups cups_;  // first: the driver must find it running
    TempDir dir_;
    DriverInstall install_{dir_.path()};
    DriverProcess driver_{install_};
    fs::path pos_ = dir_ / "pos";
    JobListener* receipts_ = nullptr;
    JobListener* labels_ = nullptr;
    JobListener* plain_ = nullptr;
};

TEST_F(CupsPrinting, ARawRouteWithoutAQrPlaceGetsNoPicturePage) {
    const std::string document = "RECEIPT 1002\r\nTOTAL 1,00\r\n";
    dropFile(pos_ / "plain.txt", document);
    auto jobs = plain_->waitForJobs(1, 20s);
    ASSERT_EQ(jobs.size(), 1u) << driver_.log();
    const ResultFile result = readResult(install_.work() / "Result3");
    EXPECT_EQ(jobs[0], document + result.text);
    EXPECT_EQ(plain_->waitForJobs(2, 1s).size(), 1u) << "no blank page for a QR picture with nowhere to go";
}

TEST_F(CupsPrinting, ARawRouteReceivesTheSignedDocumentByteForByte) {
    const std::string document = "RECEIPT 1001\r\nCoffee   2 x 2,50   5,00\r\nTOTAL             5,00\r\n";
    dropFile(pos_ / "receipt.txt", document);

    auto jobs = receipts_->waitForJobs(2, 20s);
    ASSERT_EQ(jobs.size(), 2u) << driver_.log();
    const ResultFile result = readResult(install_.work() / "Result1");
    ASSERT_EQ(result.code, " 0 ");
    ASSERT_EQ(result.text.size(), 77u);
    // The signature goes on the line after the last printed character; the
    // line end that followed it is not printed twice.
    EXPECT_EQ(jobs[0], document + result.text);
    EXPECT_EQ(qrOnPage(jobs[1], "qr"), result.qr + "\n");
    EXPECT_TRUE(labels_->waitForJobs(1, 300ms).empty()) << "a job went to the wrong printer";
}

TEST_F(CupsPrinting, AGraphicRoutePrintsTheSignedPageWithItsQrPicture) {
    // "ΣΥΝΟΛΟ" in Windows-1253, as documents come.
    const std::string total = "\xD3\xD5\xCD\xCF\xCB\xCF";
    dropFile(pos_ / "label.txt", "LABEL 2002\r\n" + total + "   12,40\r\n");

    auto jobs = labels_->waitForJobs(1, 20s);
    ASSERT_EQ(jobs.size(), 1u) << driver_.log();
    ASSERT_TRUE(jobs[0].starts_with("%PDF")) << "not a graphic job";
    const fs::path pdf = dir_.write("label.pdf", jobs[0]);
    const ResultFile result = readResult(install_.work() / "Result2");
    ASSERT_EQ(result.code, " 0 ");

    const std::string text = runTool({"pdftotext", "-layout", "-enc", "UTF-8", pdf.string(), "-"}).out;
    EXPECT_NE(text.find("LABEL 2002"), std::string::npos) << text;
    EXPECT_NE(text.find("ΣΥΝΟΛΟ   12,40"), std::string::npos) << text;
    EXPECT_NE(text.find(result.text), std::string::npos) << "no signature line in:\n" << text;
    EXPECT_EQ(qrOnPage(jobs[0], "page"), result.qr + "\n");
    EXPECT_TRUE(receipts_->waitForJobs(1, 300ms).empty()) << "a job went to the wrong printer";
}

}  // namespace
}  // namespace quon::testing
