// The signature and QR data as printed lines.

#include "driver/engine/sign_lines.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

// 77 characters, checked first below: mode 1 splits it 40 + 37 and mode 2 into three 20-character
// lines and a 17-character last, with no line end after the last part.
const std::string kSig = "0123456789ABCDEF0123456789ABCDEF01234567 0012 00000123 2412121530 ABC12345678";

TEST(SignLines, BreaksTheSignatureWithoutFramingIt) {
    ASSERT_EQ(kSig.size(), 77u);
    EXPECT_EQ(SignLines(kSig, 0), kSig);
    EXPECT_EQ(SignLines(kSig, 1), kSig.substr(0, 40) + "\r\n" + kSig.substr(40, 37));
    EXPECT_EQ(SignLines(kSig, 2), kSig.substr(0, 20) + "\r\n" + kSig.substr(20, 20) + "\r\n" + kSig.substr(40, 20) +
                                      "\r\n" + kSig.substr(60, 17));
    // An unsigned job's empty signature stays empty in every mode.
    for (int mode : {0, 1, 2}) EXPECT_EQ(SignLines("", mode), "") << mode;
}

TEST(SignLines, QrLinesAndTheirFrame) {
    std::string q;
    for (int i = 0; i < 130; ++i) q += static_cast<char>('a' + i % 26);
    EXPECT_EQ(QrLines(q, 0, 0, 0), q);
    // Mode 1 drops what follows character 120.
    EXPECT_EQ(QrLines(q, 1, 0, 0), q.substr(0, 40) + "\r\n" + q.substr(40, 40) + "\r\n" + q.substr(80, 40) + "\r\n");
    // Mode 2 on the 130 characters gives five 20-character lines and then the remaining 30 whole,
    // each followed by a line end.
    EXPECT_EQ(QrLines(q, 2, 0, 0), q.substr(0, 20) + "\r\n" + q.substr(20, 20) + "\r\n" + q.substr(40, 20) + "\r\n" +
                                       q.substr(60, 20) + "\r\n" + q.substr(80, 20) + "\r\n" + q.substr(100) + "\r\n");
    // Mode 1 always yields three line ends, even when the data fills only part of the first line.
    EXPECT_EQ(QrLines("short", 1, 0, 0), "short\r\n\r\n\r\n");
    EXPECT_EQ(QrLines(q, 0, 2, 3), "\x02" + q + "\x03");
    // With one code zero the QR data is left bare, by the same rule as wrapSignature.
    EXPECT_EQ(QrLines(q, 0, 27, 0), q);
}

TEST(SignLines, WrapNeedsBothCodes) {
    EXPECT_EQ(wrapSignature("SIG", 2, 3), "\x02SIG\x03");
    EXPECT_EQ(wrapSignature("SIG", 27, 0), "SIG");
    EXPECT_EQ(wrapSignature("SIG", 0, 18), "SIG");
    // Even with both codes set, an empty signature gets no frame.
    EXPECT_EQ(wrapSignature("", 2, 3), "");
}

}  // namespace
}  // namespace quon
