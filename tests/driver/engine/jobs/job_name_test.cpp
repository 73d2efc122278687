// Job names and the journal of jobs under way: every name the spool folder
// can hold is read without failing, and an entry keeps the mode its job was
// issued in.
#include <gtest/gtest.h>

#include "driver/engine/jobs/job_journal.h"
#include "driver/engine/pickup/spool_folder.h"
#include "support/temp_dir.h"

namespace quon {
namespace {

TEST(JobName, AnyNameIsReadAndOnlyALaidOutOneHasCopies) {
    struct Case {
        const char* name;
        const char* serial;
        const char* code;
        int index;
        bool laidOut;
        const char* indexField;
        const char* copy2;  // "" when it has no copies
    };
    const Case cases[] = {
        {"", "", "", 0, false, "00", ""},
        {"web", "web", "", 0, false, "00", ""},
        {"web123", "web123", "", 0, false, "00", ""},
        {"res1", "res1", "", 0, false, "00", ""},
        {"ABC12345678", "ABC12345678", "", 0, false, "00", ""},
        {"ABC12345678143", "ABC12345678", "143", 0, false, "00", ""},
        {"ABC12345678143005", "ABC12345678", "143005", 0, false, "00", ""},
        {"ABC123456781430050", "ABC12345678", "143005", 0, false, "00", ""},
        {"ABC12345678143005ZZ", "ABC12345678", "143005", 0, false, "00", ""},
        {"ABC1234567814300501", "ABC12345678", "143005", 1, true, "01", "ABC1234567800000201"},
        {"ABC123456781430050A143005123", "ABC12345678", "143005", 10, true, "0A", "ABC123456780000020A"},
        {"ABC123456780000010b", "ABC12345678", "000001", 11, true, "0b", "ABC123456780000020b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JobName j = JobName::parse(c.name);
        EXPECT_EQ(j.serial, c.serial);
        EXPECT_EQ(j.jobCode, c.code);
        EXPECT_EQ(j.printerIndex, c.index);
        EXPECT_EQ(j.laidOut(), c.laidOut);
        EXPECT_EQ(j.printerIndexField(), c.indexField);
        EXPECT_EQ(j.copyName(2).value_or(""), c.copy2);
    }
}

TEST(JobJournal, AnEntryKeepsItsStageAndMode) {
    testing::TempDir dir;
    JobJournal journal(dir.path());
    using Stage = JobProgress::Stage;
    using Mode = JobProgress::Mode;
    const JobProgress entries[] = {
        {Stage::Selected, "", "", Mode::Device},
        {Stage::Signed, "SIGNATURE", "QR\r\nDATA", Mode::Device},
        {Stage::Printed, "SIGNATURE", "QR", Mode::Device},
        {Stage::Selected, "", "", Mode::OutOfOrder},
        {Stage::Printed, "STATEMENT", "", Mode::OutOfOrder},
    };
    for (const auto& p : entries) {
        ASSERT_TRUE(journal.record("job", p));
        auto back = journal.find("job");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->stage, p.stage);
        EXPECT_EQ(back->mode, p.mode);
        EXPECT_EQ(back->signature, p.signature);
        EXPECT_EQ(back->qrData, p.qrData);
    }
    // Written before the mode was kept: a job printed without a signature was printed out of order.
    dir.write("old-printed", "printed\r\n\r\n");
    dir.write("old-signed", "signed\r\nSIGNATURE\r\nQR");
    EXPECT_EQ(journal.find("old-printed")->mode, Mode::OutOfOrder);
    EXPECT_EQ(journal.find("old-signed")->mode, Mode::Device);
}

}  // namespace
}  // namespace quon
