/*
 * Tests signature lines and the files built from them. It checks the fixed-position line and its
 * parse, the input the hash covers, and file names carrying serial, date, Z and day counter. It
 * checks a written document set whose verification fails on any changed byte, and the Z file that
 * proves the day's signature lines. signatureFor hashes a document with expectedHash over the
 * other fields, as the device does, so later tests start from a valid set.
 */
#include "component/signature_files.h"

#include <gtest/gtest.h>

#include "common/sha1.h"
#include "common/text_file.h"
#include "component/signature_line.h"
#include "component/verify_sign.h"
#include "component/z_file.h"
#include "support/temp_dir.h"

namespace quon::component {
namespace {
namespace fs = std::filesystem;
using quon::testing::TempDir;

// A signature made the way the device makes it.
SignatureLine signatureFor(const std::string& document, const std::string& day = "0003",
                           const std::string& total = "00000042") {
    // The hash starts empty, and expectedHash fills it from the document and the other fields.
    SignatureLine line{"", day, total, "2412051430", "ABC12345678"};
    line.hash = expectedHash(document, line);
    return line;
}

TEST(SignatureLine, FieldsSitAtTheirPositions) {
    SignatureLine line = signatureFor("doc");
    std::string text = line.text();
    // The widths add up to 77: 40 + 1 + 4 + 1 + 8 + 1 + 10 + 1 + 11.
    ASSERT_EQ(text.size(), 77u);
    EXPECT_EQ(text.substr(41, 4), "0003");
    EXPECT_EQ(text.substr(46, 8), "00000042");
    EXPECT_EQ(text.substr(55, 10), "2412051430");
    EXPECT_EQ(text.substr(66), "ABC12345678");
    // A trailing CR LF is accepted. The ten date-time digits 2412051430 split into the date 241205
    // and the time 1430.
    auto parsed = parseSignatureLine(text + "\r\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->total(), 42);
    EXPECT_EQ(parsed->date(), "241205");
    EXPECT_EQ(parsed->time(), "1430");
    // The hash covers the document, then serial, total, day, date and time.
    EXPECT_EQ(signedInput("doc", line),
              "docABC12345678000000420003"
              "241205"
              "1430");

    // These are rejected: one character short, one extra character, the space after the hash
    // replaced by '-', 'g' as the first hash character, and a letter inside the total's digits.
    for (std::string bad : {text.substr(1), text + "X", std::string(text).replace(40, 1, "-"),
                            std::string(text).replace(0, 1, "g"), std::string(text).replace(47, 1, "x")})
        EXPECT_FALSE(parseSignatureLine(bad)) << bad;
}

TEST(SignatureFiles, NamesCarrySerialDateZAndCounter) {
    SignatureLine line = signatureFor("doc");
    // The stem is the serial, the date 241205, the Z number padded to 0007 and the day counter
    // 0003.
    EXPECT_EQ(documentFileStem(line, 7), "ABC1234567824120500070003");
    // A Z name carries the time 2301 where a document name has the Z number, then Z 680 as 0680
    // and the kind suffix _c.
    EXPECT_EQ(zFileName("ABC12345678", "241205", "2301", 680), "ABC1234567824120523010680_c.txt");
    auto parts = parseSignatureFileName("ABC1234567824120500070003_e.txt");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->kind, 'e');
    EXPECT_EQ(parts->zNumber, 7);
    EXPECT_EQ(parts->dayCounter, 3);
    auto z = parseSignatureFileName("ABC1234567824120523010680_c.txt");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->time, "2301");
    EXPECT_EQ(z->zNumber, 680);
    // A letter inside the counter, or the unknown kind letter 'd', makes the name unparseable.
    EXPECT_FALSE(parseSignatureFileName("ABC12345678241205000700x3_a.txt"));
    EXPECT_FALSE(parseSignatureFileName("ABC1234567824120500070003_d.txt"));
}

TEST(VerifySign, AnyChangedByteOfADocumentOrItsSignatureIsCaught) {
    TempDir dir;
    std::string document = "ΤΙΜΟΛΟΓΙΟ\r\nΣύνολο 12,40\r\n";
    SignatureLine line = signatureFor(document);
    // One write produces the _a document, the _b signature line ending in CR LF, and an _e file.
    // Verification can start from any of them.
    ASSERT_TRUE(writeDocumentFiles(dir.path(), {document, line, 7, {}}));
    fs::path a = dir / "ABC1234567824120500070003_a.txt";
    fs::path b = dir / "ABC1234567824120500070003_b.txt";
    EXPECT_EQ(ReadWholeFile(a), document);
    EXPECT_EQ(ReadWholeFile(b), line.text() + "\r\n");
    EXPECT_TRUE(fs::exists(dir / "ABC1234567824120500070003_e.txt"));
    EXPECT_TRUE(verifySignatureFiles(a));
    EXPECT_TRUE(verifySignatureFiles(b)) << "any of the files names the set";

    // Flipping the lowest bit of each byte, including bytes inside the multibyte Greek characters,
    // must each time break verification.
    for (std::size_t i = 0; i < document.size(); ++i) {
        std::string changed = document;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        ASSERT_TRUE(writeFile(a, changed));
        EXPECT_FALSE(verifySignatureFiles(a)) << "document byte " << i;
    }
    ASSERT_TRUE(writeFile(a, document));
    std::string signature = line.text() + "\r\n";
    // Each byte of the signature file, its CR and LF included, is swapped for '0' or '1',
    // whichever differs. Each such change must fail, as must an extra trailing byte, a missing _b
    // file, and a name with no set.
    for (std::size_t i = 0; i < signature.size(); ++i) {
        std::string changed = signature;
        changed[i] = changed[i] == '0' ? '1' : '0';
        ASSERT_TRUE(writeFile(b, changed));
        EXPECT_FALSE(verifySignatureFiles(a)) << "signature byte " << i;
    }
    ASSERT_TRUE(writeFile(b, signature + "x"));
    EXPECT_FALSE(verifySignatureFiles(a));
    ASSERT_TRUE(writeFile(b, signature));
    EXPECT_TRUE(verifySignatureFiles(a));
    fs::remove(b);
    EXPECT_FALSE(verifySignatureFiles(a));
    EXPECT_FALSE(verifySignatureFiles(dir / "nothing.txt"));
}

TEST(ZFile, ProvesTheDaysSignatures) {
    std::vector<std::string> lines = {signatureFor("a", "0001", "00000001").text(),
                                      signatureFor("b", "0002", "00000002").text()};
    // The Z hash as the device makes it.
    ZRecord z{"", "0680", "0002", "00000001", "00000002", "2412052301", "ABC12345678"};
    // The Z hash covers each signature line with its CR LF, in order, then the serial, the Z
    // number, the date and the time.
    std::string input = lines[0] + "\r\n" + lines[1] + "\r\n" + "ABC12345678" + "0680" + "241205" + "2301";
    z.hash = sha1Hex(input);
    // The device lists its records as ZZZZ;YYMMDDHHMM;DDDD;FFFFFFFF;LLLLLLLL;HASH.
    auto parsed = parseDeviceZRecord("0680;2412052301;0002;00000001;00000002;" + z.hash, "ABC12345678");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(zFileNameOf(*parsed), "ABC1234567824120523010680_c.txt");
    std::string file = formatZFile(*parsed, lines);
    EXPECT_TRUE(zFileValid(file));
    std::string changed = file;
    // Changing one character near the end breaks the file. A Z file listing one of its two lines
    // also fails, and so does a record without its hash field.
    changed[file.size() - 5] = changed[file.size() - 5] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(zFileValid(changed));
    EXPECT_FALSE(zFileValid(formatZFile(*parsed, {lines[0]})));
    EXPECT_FALSE(parseDeviceZRecord("0680;2412052301;0002;00000001;00000002", "ABC12345678"));
}

}  // namespace
}  // namespace quon::component
