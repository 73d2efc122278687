/*
 * Checks the job log in several ways: the one-line form of an entry and its stamp, rotation into
 * numbered generations once the file would pass its size limit, and whole lines from two processes
 * appending at once. It also checks that a file that cannot be opened is reported a single time,
 * and which journal priority each entry gets. Every file test writes into its own temporary
 * folder, so generations from one test never meet another's.
 */
#include "common/job_log.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "common/text_file.h"
#include "support/forked_child.h"
#include "support/journal_stderr.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::ForkedChild;
using quon::testing::TempDir;

// Splits on '\n' only, so the test sees exactly the lines the log wrote, torn ones included.
std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(ReadWholeFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// For a file /tmp/log and n = 2 this gives /tmp/log.2, the name a rotated generation carries.
fs::path generation(const fs::path& file, int n) { return fs::path(file.string() + "." + std::to_string(n)); }

TEST(JobLogLine, TellsSourceJobCodeAndCounterOrError) {
    struct Case {
        JobLogEntry entry;
        std::string line;
    };
    // Line breaks and tabs in the detail become blanks so an entry stays on one line: the \r\n
    // pair turns into two blanks and the tab into one.
    const Case cases[] = {
        {{"folder /srv/in/*.txt", "ABC1234567815301500201212130000.txt", 0, "00000123"},
         "2026-12-13 16:45:02 | folder /srv/in/*.txt | ABC1234567815301500201212130000.txt | 0 | 00000123"},
        {{"command line", "inv.txt", 1, "Λάθος επικοινωνίας με την ΕΑΦΔΣΣ\r\nξανά"},
         "2026-12-13 16:45:02 | command line | inv.txt | 1 | Λάθος επικοινωνίας με την ΕΑΦΔΣΣ  ξανά"},
        {{"folder /srv/in/*.txt", "big.txt", -12, "Το παραστατικό είναι μεγαλύτερο\tαπό 800000"},
         "2026-12-13 16:45:02 | folder /srv/in/*.txt | big.txt | -12 | Το παραστατικό είναι μεγαλύτερο από 800000"},
    };
    for (const Case& c : cases) EXPECT_EQ(jobLogLine("2026-12-13 16:45:02", c.entry), c.line);
}

TEST(JobLogFile, AppendsStampedLinesAndRotatesPastTheLimitKeepingGenerations) {
    TempDir dir;
    const fs::path file = dir.path() / kJobLogName;
    // Each line is about 60 bytes: three lines fit under the limit, the fourth rotates.
    JobLog log(file, 200, 2);
    log.echoToStderr(false);
    // Thirteen lines against a 200-byte limit rotate several times, so the earliest lines fall off
    // past generation 2.
    for (int i = 0; i < 13; ++i)
        log.append({"command line", "doc" + std::to_string(i) + ".txt", 0, "0000000" + std::to_string(i % 10)});

    const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \| command line \| doc(\d+)\.txt \| 0 \| \d{8})");
    std::vector<int> seen;
    // Reads from the oldest generation to the live file, so the collected numbers should rise by
    // one at each step.
    for (const fs::path& f : {generation(file, 2), generation(file, 1), file}) {
        ASSERT_TRUE(fs::exists(f)) << f;
        EXPECT_LE(fs::file_size(f), 200u) << f;
        for (const std::string& line : linesOf(f)) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, form)) << line;
            seen.push_back(std::stoi(m[1]));
        }
    }
    EXPECT_FALSE(fs::exists(generation(file, 3)));  // two generations kept, the oldest went
    // The newest lines in order, the oldest ones gone with the third generation.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 12);
    // Consecutive numbers across files show that rotation loses no line at the seams and keeps the
    // order.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1);
}

// The resident driver and a command-line run write the same file: every line
// stays whole and none is lost, also while the file is rotated under them.
TEST(JobLogFile, TwoProcessesAppendingTogetherWriteWholeLinesOnly) {
    TempDir dir;
    const fs::path file = dir.path() / kJobLogName;
    constexpr int kLines = 400;
    const std::string detail(150, 'x');
    auto writer = [&](const std::string& who) {
        return [&, who](ForkedChild& self) {
            // Each child opens its own JobLog on the same path. Forty generations of 16 KiB hold
            // all 800 lines of about 180 bytes, so a missing line means it was lost, not rotated
            // away.
            JobLog log(file, 16 * 1024, 40);  // room for every line in the generations kept
            log.echoToStderr(false);
            // Both children block until they get the 'g' byte so their appends overlap; a child
            // that never gets it exits with 2.
            if (!self.expect('g')) return 2;
            for (int i = 0; i < kLines; ++i) log.append({who, std::to_string(i), 0, detail});
            return 0;
        };
    };
    ForkedChild a(writer("a")), b(writer("b"));
    ASSERT_TRUE(a.started() && b.started());
    a.send('g');
    b.send('g');
    ASSERT_EQ(a.wait(), 0);
    ASSERT_EQ(b.wait(), 0);

    const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \| ([ab]) \| (\d+) \| 0 \| x{150})");
    std::map<std::string, std::set<int>> seen;
    int files = 0;
    // Walks every generation that exists, from 40 down to the live file, skipping numbers never
    // reached.
    for (int n = 40; n >= 0; --n) {
        const fs::path f = n == 0 ? file : generation(file, n);
        if (!fs::exists(f)) continue;
        ++files;
        for (const std::string& line : linesOf(f)) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, form)) << f << ": " << line;
            // insert gives false for a number already seen, so a line written twice fails here; a
            // torn or interleaved line already fails the regex above.
            EXPECT_TRUE(seen[m[1]].insert(std::stoi(m[2])).second) << line;
        }
    }
    EXPECT_GT(files, 2);  // it was rotated while both wrote
    EXPECT_EQ(seen["a"].size(), static_cast<std::size_t>(kLines));
    EXPECT_EQ(seen["b"].size(), static_cast<std::size_t>(kLines));
}

TEST(JobLogFile, ALogThatCannotBeWrittenIsToldOnceAndCostsNothing) {
    TempDir dir;
    const fs::path file = dir.path() / kJobLogName;
    // A folder in the log's place makes every open fail.
    fs::create_directory(file);  // a name the log can never be opened under, root or not
    JobLog log(file);
    log.echoToStderr(false);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) log.append({"command line", "inv.txt", 0, "00000001"});
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string told = "the job log cannot be written: " + file.string();
    ASSERT_NE(said.find(told), std::string::npos) << said;
    // Searching again past the first match shows that three failed appends produced the warning
    // only once.
    EXPECT_EQ(said.find(told, said.find(told) + 1), std::string::npos) << said;
}

TEST(JobLogFile, InTheJournalAJobThatFailedInWholeOrPartIsAnErrorASignedOneInformation) {
    TempDir dir;
    JobLog log(dir.path() / kJobLogName);
    ::testing::internal::CaptureStderr();
    // Built in place and reset before the capture is read, so the journal form applies to exactly
    // the three appends below.
    std::optional<quon::testing::JournalStderr> journal(std::in_place);
    log.append({"command line", "inv.txt", 0, "00000123"});
    log.append({"folder /srv/in/*.txt", "big.txt", -12, "Το παραστατικό είναι μεγαλύτερο"});
    // The trailing true marks a job that went only partly right: code 0 with a printer failure in
    // the detail is still logged at error priority <3>, as checked below.
    log.append({"command line", "inv2.txt", 0, "00000124; LPT1: no such device", true});
    journal.reset();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("<6>command line | inv.txt | 0 | 00000123\n"), std::string::npos) << said;
    EXPECT_NE(said.find("<3>folder /srv/in/*.txt | big.txt | -12 | Το παραστατικό είναι μεγαλύτερο\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("<3>command line | inv2.txt | 0 | 00000124; LPT1: no such device\n"), std::string::npos)
        << said;
}

}  // namespace
}  // namespace quon
