/*
 * Checks how log lines are formed for the journal and elsewhere. It tests whether a JOURNAL_STREAM
 * value names the file behind a descriptor by its device and inode, and whether the given process
 * id keeps the program's name in the entry. It also tests how text is flattened into one
 * priority-prefixed entry, and what logLine, logWarning, logError and logFromSignalHandler put on
 * stderr in each form.
 */
#include "common/log.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <unistd.h>

#include "support/journal_stderr.h"

namespace quon {
namespace {

using quon::testing::JournalStderr;
using quon::testing::ScopedVariable;

// Gives the device:inode text for fd in the form the journal variable holds, which the tests below
// split at the colon.
std::string streamOf(int fd) { return quon::testing::journalStreamOf(fd); }

class Pipe {
public:
    // A pipe only supplies a descriptor with a device and inode of its own; the result of pipe is
    // ignored.
    Pipe() { (void)!::pipe(fds_); }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int writer() const { return fds_[1]; }

private:
    int fds_[2] = {-1, -1};
};

TEST(LogJournalStream, NamesOnlyTheFileItsDeviceAndInodeGive) {
    Pipe ours, other;
    const std::string own = streamOf(ours.writer());
    ASSERT_FALSE(own.empty());
    const std::string device = own.substr(0, own.find(':'));
    const std::string inode = own.substr(own.find(':') + 1);
    struct Case {
        std::optional<std::string> value;
        bool names;
    };
    // Only the exact device:inode string of this pipe matches. Another pipe, the next inode, a
    // missing half, an extra field, a trailing blank, a sign or a number too large to parse all
    // fail.
    const Case cases[] = {
        {own, true},
        {streamOf(other.writer()), false},
        {device + ":" + std::to_string(std::stoull(inode) + 1), false},
        {std::nullopt, false},
        {"", false},
        {"journal", false},
        {device + ":", false},
        {":" + inode, false},
        {own + ":1", false},
        {own + " ", false},
        {"+" + own, false},
        {device + ":99999999999999999999999", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(journalStreamNames(c.value ? c.value->c_str() : nullptr, ours.writer()), c.names)
            << (c.value ? *c.value : "(unset)");
    // With no descriptor (-1) nothing is named, even by a string that matched before.
    EXPECT_FALSE(journalStreamNames(own.c_str(), -1));
}

TEST(LogForm, TheJournalsOwnProcessLeavesItsNameOutAnotherKeepsIt) {
    Pipe stderrPipe, another;
    const std::string stream = streamOf(stderrPipe.writer());
    const std::string elsewhere = streamOf(another.writer());
    struct Case {
        const char* why;
        const char* journalStream;
        const char* execPid;
        bool journal, named;
    };
    // The journal form needs JOURNAL_STREAM to name the descriptor. The name is then left out when
    // the started process id is our own 4711, and also when it is missing or unreadable. Any other
    // id, such as 4700, keeps the name.
    const Case cases[] = {
        {"no journal", nullptr, nullptr, false, true},
        {"the journal's stream went elsewhere (redirected)", elsewhere.c_str(), "4711", false, true},
        {"under systemd, not told which process it started", stream.c_str(), nullptr, true, false},
        {"the process systemd started", stream.c_str(), "4711", true, false},
        {"a program that process started (quonUpdater)", stream.c_str(), "4700", true, true},
        {"an unreadable process id", stream.c_str(), "x", true, false},
    };
    for (const Case& c : cases) {
        // Arguments are the descriptor stderr uses, the JOURNAL_STREAM value, the started process
        // id and our own id.
        const LogForm form = logFormFor(stderrPipe.writer(), c.journalStream, c.execPid, 4711);
        EXPECT_EQ(form.journal, c.journal) << c.why;
        EXPECT_EQ(form.named, c.named) << c.why;
    }
}

TEST(LogEntry, StampedLineOutsideTheJournalOneEntryWithItsPriorityInIt) {
    const LogForm terminal{false, true}, journal{true, false}, journalNamed{true, true};
    struct Case {
        std::string text;
        LogLevel level;
        LogForm form;
        std::string entry;
    };
    // Journal priorities follow the syslog numbers: Debug 7, Info 6, Warning 4, Error 3, Critical
    // 2.
    const Case cases[] = {
        // Outside the journal nothing changes, whatever the level: lines as they always were.
        {"started, folder /srv", LogLevel::Info, terminal,
         "2026-03-01 10:15:02 QuonDriver[4711]: started, folder /srv\n"},
        {"the job log cannot be written: x", LogLevel::Error, terminal,
         "2026-03-01 10:15:02 QuonDriver[4711]: the job log cannot be written: x\n"},
        {"QuonDriver error: Λάθος\r\nδεύτερη", LogLevel::Error, terminal,
         "2026-03-01 10:15:02 QuonDriver[4711]: QuonDriver error: Λάθος\r\nδεύτερη\n"},
        // In the journal: the priority, no stamp, no name.
        {"started, folder /srv", LogLevel::Info, journal, "<6>started, folder /srv\n"},
        {"not listening for the close message", LogLevel::Warning, journal, "<4>not listening for the close message\n"},
        {"FTP a@b/c: login: 530", LogLevel::Error, journal, "<3>FTP a@b/c: login: 530\n"},
        {"ended by signal 11 (SIGSEGV)", LogLevel::Critical, journal, "<2>ended by signal 11 (SIGSEGV)\n"},
        {"qt.widgets: layout", LogLevel::Debug, journal, "<7>qt.widgets: layout\n"},
        // Every line break counts once; empty lines and trailing blanks go.
        {"Προσοχή !!!\r\n\r\nΗ Ενέργεια\r\n", LogLevel::Warning, journal, "<4>Προσοχή !!! ⏎ Η Ενέργεια\n"},
        {"first\nsecond\rthird\r\rfourth  \n", LogLevel::Error, journal, "<3>first ⏎ second ⏎ third ⏎ fourth\n"},
        {"\r\nleading break", LogLevel::Info, journal, "<6>leading break\n"},
        // Other control characters would make the entry a blob: blanks; a tab stays.
        {std::string("a\0b\x1b[1mc\td\x7f", 11), LogLevel::Info, journal, "<6>a b [1mc\td\n"},
        {"", LogLevel::Info, journal, "<6>\n"},
        // Written by a program another one started: its own name and id.
        {"ended", LogLevel::Info, journalNamed, "<6>quonUpdater[4711]: ended\n"},
    };
    for (const Case& c : cases) {
        // The named case passes a different name so the entry is seen to carry the name given, not
        // a fixed one.
        const std::string name = c.form.journal && c.form.named ? "quonUpdater" : "QuonDriver";
        EXPECT_EQ(logEntry(c.text, c.level, c.form, "2026-03-01 10:15:02", name, 4711), c.entry) << c.text;
    }
}

// Through the program's own stderr, which gtest captures into a file.
TEST(LogLine, IntoTheJournalsStreamEachMessageIsOneEntryWithItsPriority) {
    ::testing::internal::CaptureStderr();
    {
        // While this lives, stderr counts as the journal's stream, so every call below gives one
        // <n>-prefixed entry with its line breaks joined by ⏎.
        JournalStderr journal;
        logLine("started");
        logWarning("Προσοχή !!!\r\n\r\nμόνο απο Τεχνικούς");
        logError("FTP a@b/c: login: 530\nLogin incorrect");
        // The signal-handler path yields the same entry form as the ordinary calls.
        logFromSignalHandler(LogLevel::Critical, "ended by signal 11 (SIGSEGV)");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "<6>started\n"
              "<4>Προσοχή !!! ⏎ μόνο απο Τεχνικούς\n"
              "<3>FTP a@b/c: login: 530 ⏎ Login incorrect\n"
              "<2>ended by signal 11 (SIGSEGV)\n");
}

TEST(LogLine, ElsewhereLinesStayAsTheyWereStampedNamedAndWhole) {
    const std::string pid = std::to_string(::getpid());
    // The name in lines outside the journal comes from setLogName, and the id is our own process
    // id.
    setLogName("QuonDriver");
    // Runs once with JOURNAL_STREAM unset and once with a value naming some other file; both must
    // give the plain stamped form.
    for (const std::optional<std::string>& other : {std::optional<std::string>(), std::optional<std::string>("1:1")}) {
        ::testing::internal::CaptureStderr();
        {
            ScopedVariable journal("JOURNAL_STREAM", other);
            logError("Λάθος\r\nδεύτερη γραμμή");
            logLine("ended, exit code 0");
            logFromSignalHandler(LogLevel::Critical, "ended by signal 6 (SIGABRT)");
        }
        const std::string text = ::testing::internal::GetCapturedStderr();
        const std::string head = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d QuonDriver\[)" + pid + R"(\]: )";
        // Outside the journal the text keeps its own line breaks. The signal-handler line carries
        // the name and id but no date and time.
        EXPECT_TRUE(std::regex_match(text, std::regex(head + "Λάθος\r\nδεύτερη γραμμή\n" + head +
                                                      "ended, exit code 0\nQuonDriver\\[" + pid +
                                                      "\\]: ended by signal 6 \\(SIGABRT\\)\n")))
            << text;
    }
}

}  // namespace
}  // namespace quon
