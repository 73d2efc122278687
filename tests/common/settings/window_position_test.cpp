// frmPrint.pos: 8 bytes of two little-endian twips, and what a damaged or
// missing file reads as.

#include "common/settings/window_position.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quon::testing {
namespace {

TEST(WindowPosition, EightBytesLeftThenTopLittleEndian) {
    TempDir dir;
    ASSERT_TRUE(writeWindowPosition(dir / "frmPrint.pos", {1500, -30}).ok());
    // The left edge 1500 comes first, then the top -30, each as a four-byte little-endian integer;
    // the negative value is stored in two's complement.
    EXPECT_EQ(dir.read("frmPrint.pos"), std::string("\xDC\x05\x00\x00\xE2\xFF\xFF\xFF", 8));
    EXPECT_EQ(readWindowPosition(dir / "frmPrint.pos"), (WindowPosition{1500, -30}));
}

// A short file gives what its bytes hold, with zeros for the rest, and bytes past the eighth are
// ignored.
TEST(WindowPosition, DamagedOrMissingFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        WindowPosition read;
    } cases[] = {
        {"empty", "", {0, 0}},
        {"only the left edge", std::string("\x0F\x00\x00\x00", 4), {15, 0}},
        {"left and half the top", std::string("\x0F\x00\x00\x00\x1E\x00", 6), {15, 30}},
        {"more than eight bytes", std::string("\x0F\x00\x00\x00\x1E\x00\x00\x00xyz", 11), {15, 30}},
        {"extremes", std::string("\x00\x00\x00\x80\xFF\xFF\xFF\x7F", 8), {INT32_MIN, INT32_MAX}},
    };
    // Each case gets a fresh folder, so no file carries over from the case before.
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("frmPrint.pos", c.bytes);
        EXPECT_EQ(readWindowPosition(dir / "frmPrint.pos"), c.read) << c.what;
    }
    TempDir empty;
    // A missing file, or a folder standing where the file should be, reads as 0, 0 rather than
    // failing.
    EXPECT_EQ(readWindowPosition(empty / "frmPrint.pos"), (WindowPosition{0, 0})) << "missing";
    EXPECT_EQ(readWindowPosition(empty.path()), (WindowPosition{0, 0})) << "a folder in its place";
}

}  // namespace
}  // namespace quon::testing
