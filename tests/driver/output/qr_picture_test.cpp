/*
 * Tests QrPicture, which has a QR maker write a bitmap of the given text to the path from
 * qrBitmapPath and returns that file's bytes as a picture, or nothing on failure. Results are
 * checked by reading the written bitmap back with the zbarimg tool, so these tests need it
 * installed.
 */
#include "driver/output/qr_picture.h"

#include <gtest/gtest.h>

#include "common/codec.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::runTool;
using testing::TempDir;

// What zbarimg reads in a picture: the text of each code, one per line.
std::string readQr(const std::filesystem::path& picture) {
    // --raw prints only the decoded text, -q drops status lines, and -Sbinary asks for the data
    // bytes without character-set conversion.
    auto run = runTool({"zbarimg", "--raw", "-q", "-Sbinary", picture.string()});
    EXPECT_EQ(run.exitCode, 0) << "zbarimg found no code in " << picture;
    // zbarimg ends its output with a newline, which is removed before comparing.
    if (!run.out.empty() && run.out.back() == '\n') run.out.pop_back();
    return run.out;
}

class OutputQrPicture : public ::testing::Test {
protected:
    TempDir dir_;
    // dir_ is declared first, so the folder exists before this path is made from it.
    const std::filesystem::path bitmap_ = qrBitmapPath(dir_.path());
};

TEST_F(OutputQrPicture, TheBitmapReadsBackAsTheEncodedText) {
    std::string longData;  // a long signature's QR data: 500 characters
    while (longData.size() < 500) longData += "https://www1.aade.gr/tameiakes/myweb/q1.php?SIG=EAB1234567";
    longData.resize(500);
    const std::string greekWin1253 = "\xD0\xE1\xF1\xE1\xF3\xF4\xE1\xF4\xE9\xEA\xFC 42";  // Παραστατικό 42
    struct Case {
        std::string data;      // as the device component returns it
        std::string expected;  // UTF-8
    } cases[] = {{"ABC123", "ABC123"}, {greekWin1253, "Παραστατικό 42"}, {longData, longData}};
    for (const auto& c : cases) {
        // Input comes in the device component's Windows Greek code page and is stored in the code
        // as UTF-8, as the Greek case shows.
        auto picture = QrPicture(c.data, bitmap_);
        ASSERT_TRUE(picture);
        // The bitmap is always written as QR2Print.bmp, and the returned bytes are that file's
        // contents.
        EXPECT_EQ(readQr(dir_ / "QR2Print.bmp"), c.expected);
        EXPECT_EQ(picture->bytes, dir_.read("QR2Print.bmp"));
        EXPECT_EQ(picture->bytes.substr(0, 2), "BM");
    }
}

TEST_F(OutputQrPicture, EmptyDataEncodesTheReprintText) {
    // Empty input is replaced by a fixed reprint text instead of failing.
    ASSERT_TRUE(QrPicture("", bitmap_));
    EXPECT_EQ(readQr(dir_ / "QR2Print.bmp"), "Επανεκτύπωση παραστατικού");
}

TEST_F(OutputQrPicture, TheBitmapFileIsReusedAndAPictureKeepsItsOwnCode) {
    auto first = QrPicture("first document", bitmap_);
    auto second = QrPicture("second document", bitmap_);
    ASSERT_TRUE(first && second);
    // Each picture keeps the bytes it was made with, so overwriting the shared file leaves an
    // earlier picture unchanged.
    EXPECT_NE(first->bytes, second->bytes);
    EXPECT_EQ(readQr(dir_ / "QR2Print.bmp"), "second document");
    dir_.write("first.bmp", first->bytes);
    EXPECT_EQ(readQr(dir_ / "first.bmp"), "first document");
}

TEST_F(OutputQrPicture, NoPictureWhenTheMakerFails) {
    struct Refusing : IQrMaker {
        // A maker that reports failure must yield no picture.
        bool QRCreate(std::string_view, const std::filesystem::path&) override { return false; }
    } refusing;
    EXPECT_FALSE(QrPicture("data", bitmap_, refusing));

    std::string tooLong(8000, 'x');  // beyond what a QR code holds
    EXPECT_FALSE(QrPicture(tooLong, bitmap_));

    // The bitmap cannot be written.
    EXPECT_FALSE(QrPicture("data", qrBitmapPath(dir_ / "no" / "such" / "folder")));
}

}  // namespace
}  // namespace quon
