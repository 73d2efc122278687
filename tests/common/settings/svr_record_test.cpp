// The upload record against an independent reader and writer of its layout
// (Python's struct '<dh'), so both sides agree on bytes, not just on code.

#include "common/settings/svr_record.h"

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

using testing::ChildProcess;
using testing::TempDir;

// Runs python3 with the script, passing the file as its first argument, and returns the line the
// script prints.
std::optional<std::string> runPython(const std::string& script, const std::string& file) {
    ChildProcess python({"python3", "-c", script, file});
    return python.readLine();
}

TEST(SvrRecord, PythonReadsWhatIsWritten) {
    struct Case {
        LocalTime when;
        std::int16_t interval;
        const char* expected;  // what '<dh' gives, printed by Python
    };
    // The date is a count of days since 1899-12-30, with the time as a fraction of a day. 18:00
    // adds 0.75 and 06:00 adds 0.25, so 2024-03-15 18:00 is 45366.75.
    const Case cases[] = {
        {{2024, 3, 15, 18, 0, 0, 0}, 10, "45366.75 10"},
        {{1899, 12, 30, 0, 0, 0, 0}, 0, "0.0 0"},
        {{2000, 1, 1, 6, 0, 0, 0}, -1, "36526.25 -1"},
        {{2024, 3, 15, 12, 0, 0, 0}, 32767, "45366.5 32767"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        auto file = svrRecordPath(dir.path(), "ABC12345678");
        ASSERT_TRUE(writeSvrRecord(file, SvrRecord{oleDate(c.when), c.interval}).ok());
        // '<dh' unpacks 10 bytes as a little-endian double followed by a 16-bit signed integer, so
        // the intervals -1 and 32767 test both ends of its range.
        EXPECT_EQ(runPython("import struct,sys\n"
                            "d,h=struct.unpack('<dh',open(sys.argv[1],'rb').read(10))\n"
                            "print(repr(d),h)",
                            file.string()),
                  c.expected);
    }
}

TEST(SvrRecord, ReadsWhatPythonWrites) {
    TempDir dir;
    auto file = dir / "Xsvr.dat";
    // Python writes the 10 record bytes followed by a four-byte tail, which the reader must leave
    // unread.
    ASSERT_TRUE(
        runPython("import struct,sys\n"
                  "open(sys.argv[1],'wb').write(struct.pack('<dh',45366.75,-300)+b'tail')\n"
                  "print('ok')",
                  file.string()));
    // The second argument is what a missing file reads as; here the file exists, so it plays no
    // part.
    SvrRecord record = readSvrRecord(file, 1.0);
    EXPECT_EQ(record.lastTime, 45366.75);
    EXPECT_EQ(record.interval, -300);
    LocalTime t = localTimeOf(record.lastTime);
    EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}), (std::array{2024, 3, 15, 18, 0, 0}));
}

TEST(SvrRecord, WritesOverTheStartAndKeepsTheRest) {
    TempDir dir;
    auto file = dir.write("Asvr.dat", "0123456789tail");
    // Writing replaces only the first 10 bytes, so the 14-byte file stays 14 bytes long.
    ASSERT_TRUE(writeSvrRecord(file, SvrRecord{1.5, 2}).ok());
    std::string bytes = dir.read("Asvr.dat");
    ASSERT_EQ(bytes.size(), 14u);
    EXPECT_EQ(bytes.substr(10), "tail");
    EXPECT_EQ(readSvrRecord(file, 0), (SvrRecord{1.5, 2}));
}

TEST(SvrRecord, MissingAndShortFiles) {
    TempDir dir;
    EXPECT_EQ(readSvrRecord(dir / "nonesvr.dat", 45000.5), (SvrRecord{45000.5, 0})) << "missing: now, interval 0";
    // A short file: what is there, zeros for the rest.
    auto file = dir.write("Ssvr.dat", std::string(8, '\0') + "\x05");
    // The eight zero bytes give the time 0.0. The ninth byte alone is the interval's low byte, and
    // the missing high byte counts as zero, so the interval is 5.
    EXPECT_EQ(readSvrRecord(file, 45000.5), (SvrRecord{0.0, 5}));
    // An empty file exists, so it reads as zeros rather than as the given time.
    EXPECT_EQ(readSvrRecord(dir.write("Esvr.dat", ""), 45000.5), (SvrRecord{0.0, 0}));
}

TEST(SvrRecord, OleDatesRoundTrip) {
    const LocalTime times[] = {{2024, 2, 29, 23, 59, 59, 999},
                               {1899, 12, 30, 0, 0, 0, 0},
                               {2038, 1, 19, 3, 14, 8, 0},
                               {1999, 12, 31, 12, 0, 1, 500}};
    // Each time survives conversion to a day count and back, down to the millisecond, including a
    // leap day and the count's zero point.
    for (const LocalTime& t : times) {
        LocalTime back = localTimeOf(oleDate(t));
        EXPECT_EQ((std::array{back.year, back.month, back.day, back.hour, back.minute, back.second, back.millisecond}),
                  (std::array{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}));
    }
}

}  // namespace
TEST(SvrRecord, AFirstRecordIsMadeOnlyWhereNoneIs) {
    TempDir dir;
    const auto file = dir.path() / "ABC12345678svr.dat";
    // createSvrRecord reports true when it made the file and false when a file was already there.
    auto made = createSvrRecord(file, SvrRecord{kNeverContacted, 60});
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_TRUE(*made);
    EXPECT_EQ(readSvrRecord(file, -1), (SvrRecord{kNeverContacted, 60}));
    ASSERT_TRUE(writeSvrRecord(file, SvrRecord{45000.25, 0}).ok());
    made = createSvrRecord(file, SvrRecord{kNeverContacted, 60});
    ASSERT_TRUE(made.ok());
    EXPECT_FALSE(*made);
    EXPECT_EQ(readSvrRecord(file, -1), (SvrRecord{45000.25, 0})) << "a record there is never touched";
    // A missing folder gives an error, not false.
    EXPECT_FALSE(createSvrRecord(dir.path() / "no" / "svr.dat", SvrRecord{}).ok());
}

}  // namespace quon
