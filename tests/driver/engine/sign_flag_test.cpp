// Signature selection: the "SiF" marker text, finding and stripping it.

#include "driver/engine/sign_flag.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::TempDir;

TEST(SignFlag, MarkerTextFromTheSiFValue) {
    struct Case {
        const char* value;
        std::string marker;
    } cases[] = {
        {"", ""},
        {"27,64", "\x1b@"},
        {"$*77", "$*77"},
        {"SIGN", "SIGN"},
        {"27,X,255", "\x1bX\xff"},
        {"256", "256"},        // not a character code
        {" 27 ,64", "\x1b@"},  // numbers may carry blanks, as the platform reads them
        {"-1", "-1"},
        {"0", std::string(1, '\0')},
        {"1,,2", "\x01\x02"},
    };
    for (const Case& c : cases) EXPECT_EQ(SignFlagText(c.value), c.marker) << c.value;
}

TEST(SignFlag, MarkedDocumentsAreSignedAndLoseTheMarker) {
    TempDir dir;
    dir.write("SERIAL00001", "INVOICE\x1b@ 1\r\nTOTAL\x1b@\r\n");
    EXPECT_TRUE(CheckSignFlag(dir.path(), "SERIAL00001", "27,64").value());
    EXPECT_EQ(dir.read("SERIAL00001"), "INVOICE 1\r\nTOTAL\r\n");

    // Without the marker the document is printed unsigned and stays as it is.
    dir.write("SERIAL00002", "INVOICE\x1b 1\r\n");
    EXPECT_FALSE(CheckSignFlag(dir.path(), "SERIAL00002", "27,64").value());
    EXPECT_EQ(dir.read("SERIAL00002"), "INVOICE\x1b 1\r\n");

    // "$*77" stays: it is where the signature goes.
    dir.write("SERIAL00003", "A\r\n$*77\r\n");
    EXPECT_TRUE(CheckSignFlag(dir.path(), "SERIAL00003", "$*77").value());
    EXPECT_EQ(dir.read("SERIAL00003"), "A\r\n$*77\r\n");

    // No SiF: every document is signed, without looking at it.
    EXPECT_TRUE(CheckSignFlag(dir.path(), "missing", "").value());
}

TEST(SignFlag, MarkerStraddlingPiecesIsFoundAndStripped) {
    TempDir dir;
    for (std::size_t piece = 1; piece <= 8; ++piece) {
        const auto file = dir.write("doc", "abcSIGNdefSIGN");
        EXPECT_TRUE(FindAndStripFlag(file, "SIGN", piece).value()) << piece;
        EXPECT_EQ(dir.read("doc"), "abcdef") << piece;
    }
}

TEST(SignFlag, UnreadableDocumentIsAnErrorNotAnUnsignedJob) {
    TempDir dir;
    auto result = FindAndStripFlag(dir / "gone", "SIGN");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error().find("gone"), std::string::npos);
}

}  // namespace
}  // namespace quon
