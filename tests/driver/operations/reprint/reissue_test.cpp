// The copy re-issue: from the shown signature file to a ".reIssue" file
// beside the spool source, which the pick-up takes as a re-issue job.
#include <gtest/gtest.h>

#include "common/process_runner.h"
#include "driver/engine/pickup/spooler.h"
#include "driver/greek/greek437g.h"
#include "driver/operations/reprint/reprint_fixture.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::ReprintTest;

// Keeps the spool sources in their own temporary folder; the running flag feeds the re-issue
// dependencies, so a test can switch the refusal on.
class Reissue : public ReprintTest {
protected:
    Reissue() { fs::create_directories(sources / "in"); }

    // The lambda reads running when it is called, so a change made between reissue calls takes
    // effect.
    ReissueDeps reissueDeps() {
        return {drv, prompter, [this] { return box.get(); }, [this] { return running; }, work.path(), app.path()};
    }
    // The "_b.txt" file the reader shows for this signature.
    fs::path shownSignature(const std::string& signature) { return work.write("shown_b.txt", signature + "\r\n"); }
    // Writes the signature as shown_b.txt and re-issues it; the shown_a.txt path is only passed
    // and never written.
    fs::path reissue(const std::string& signature) {
        return reissueCopy(reissueDeps(), work / "shown_a.txt", shownSignature(signature));
    }
    std::vector<std::string> boxTexts() const { return prompter.texts(); }

    testing::TempDir sources;
    bool running = true;
};

// A wildcard source gets the copy as Rep.reIssue in its folder, with the original's mark replaced
// by the copy's and no box shown; the Spooler then takes it as one job with code 000099 and
// removes the file.
TEST_F(Reissue, AWildcardSourceGetsTheCopyAsRepAndThePickUpTakesItAsAReissue) {
    drv.FileIn = (sources / "in/*").string();
    const std::string s = keep("00000004", "00", utf8ToWin1253("INVOICE  ΠΡΩΤΟΤΥΠΟ  \r\nTOTAL 5\r\n"));
    const fs::path target = reissue(s);
    EXPECT_EQ(target, sources / "in/Rep.reIssue");
    EXPECT_EQ(ReadWholeFile(target), utf8ToWin1253("INVOICE  ΑΝΤΙΓΡΑΦΟ  \r\nTOTAL 5\r\n"));
    EXPECT_TRUE(prompter.shown().empty());

    // The Spooler pick-up needs the device serial set.
    drv.SerialNumber_ = serial;
    SystemClock clock;
    PosixProcessRunner processes;
    const auto jobs = Spooler({drv, clock, processes, sources / "drive"});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(JobName::parse(jobs[0]).jobCode, "000099");
    EXPECT_FALSE(fs::exists(target));
}

// Printer index "01" selects the second source, b.txt; with Dos_ set, both DOS-encoded marks are
// replaced.
TEST_F(Reissue, TheSourceIsTheOneOfThePrinterIndexAndDosDocumentsGetTheirOwnMarks) {
    drv.FileIn = (sources / "in/a.txt").string() + ";" + (sources / "in/b.txt").string();
    drv.Dos_ = true;
    const std::string original = winToDosGreek(utf8ToWin1253("  ΠΡΩΤΟΤΥΠΟ  |  ΠΡΩΤΟΤΥΠΟ\r\n"));
    const std::string windowsMark = utf8ToWin1253("  ΠΡΩΤΟΤΥΠΟ  ");
    const std::string s = keep("00000006", "01", original + windowsMark);
    EXPECT_EQ(reissue(s), sources / "in/b.txt.reIssue");
    // Both DOS forms become the copy's; the Windows mark stays, as ELOT is off.
    EXPECT_EQ(ReadWholeFile(sources / "in/b.txt.reIssue"),
              winToDosGreek(utf8ToWin1253("  ΑΝΤΙΓΡΑΦΟ  |  ΑΝΤΙΓΡΑΦΟ\r\n")) + windowsMark);
}

// The source of the copy's own position: a spool job's hexadecimal index,
// an FTP document's decimal position. An FTP source takes no re-issue file.
TEST_F(Reissue, EachCopyGoesBackToTheSourceOfItsPosition) {
    // FTP sources sit at positions 3, 10, 12, 15 and 99 of 100. An FTP copy is refused, whatever
    // its position; a spool index written in hexadecimal goes to that numbered source, so index 16
    // ("10") writes s16, while index 10 ("0A") lands on FTP source 10 and is refused.
    drv.FileIn = sourcesWithFtpAt({3, 10, 12, 15, 99}, 100, sources / "in");
    struct Case {
        bool ftp;
        int position;              // the FTP position, or the spool job's printer index
        std::optional<int> local;  // the local source written to; nothing: refused
    };
    const Case cases[] = {
        {true, 3, {}},    // "3"
        {true, 10, {}},   // "10"
        {true, 12, {}},   // "12", not the source at 18
        {true, 15, {}},   // "15"
        {true, 99, {}},   // "99"
        {false, 11, 11},  // "0B"
        {false, 16, 16},  // "10"
        {false, 18, 18},  // "12"
        {false, 10, {}},  // "0A": an FTP document that went through the spool
    };
    // Each case signs a new number, 00000201 to 00000209, so each looks up only its own copy.
    int counter = 200;
    for (const Case& c : cases) {
        const std::string number = formatPattern(++counter, "00000000");
        const std::string signature = c.ftp ? keepFtp(number, c.position, "DOC " + number + "\r\n")
                                            : keepSpooled(number, c.position, "DOC " + number + "\r\n");
        // The box count is taken before each case, so it shows whether exactly one error box was
        // added.
        const std::size_t boxes = boxTexts().size();
        const fs::path target = reissue(signature);
        const auto written = listFiles(sources / "in", "*");
        if (c.local) {
            const std::string name = "s" + std::to_string(*c.local) + ".txt.reIssue";
            EXPECT_EQ(target, sources / "in" / name) << number;
            EXPECT_EQ(written, std::vector<std::string>{name}) << number;
            EXPECT_EQ(ReadWholeFile(target), "DOC " + number + "\r\n");
            EXPECT_EQ(boxTexts().size(), boxes);
        } else {
            EXPECT_TRUE(target.empty()) << number;
            EXPECT_TRUE(written.empty()) << number << " " << (written.empty() ? "" : written[0]);
            EXPECT_EQ(boxTexts().size(), boxes + 1);
            EXPECT_EQ(boxTexts().back(), "Προσοχή !\rΠρόβλημα στην Έκδοση αντιγράφου παραστατικού !");
        }
        // The written file is removed so that the next case's listing starts empty.
        for (const std::string& name : written) fs::remove(sources / "in" / name);
    }
    EXPECT_TRUE(listFiles(work.path(), "*reIssue*").empty());
}

// The text of an FTP source holds its password: it never names a file.
TEST_F(Reissue, AnFtpSourceNeverBecomesAFileName) {
    // The working folder is moved to the sources folder, so a file named from the FTP text would
    // appear there; it is restored before the assertions.
    const fs::path before = fs::current_path();
    fs::current_path(sources.path());
    drv.FileIn = "ftp:127.0.0.1|user|secret||doc.txt|doc.txt";
    const fs::path target = reissue(keepFtp("00000301", 0, "DOC\r\n"));
    const auto left = listFiles(sources.path(), "*");
    fs::current_path(before);
    EXPECT_TRUE(target.empty());
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_EQ(boxTexts().back(), "Προσοχή !\rΠρόβλημα στην Έκδοση αντιγράφου παραστατικού !");
}

// Four refusals in order, each checked by the box it shows: re-issue not running, no shown _a
// path, a serial in InactiveBox_ that differs from the signature's (two boxes), and an unknown
// number (two boxes). In each case no file is written.
TEST_F(Reissue, RefusalsAndFailuresAreTold) {
    drv.FileIn = (sources / "in/a.txt").string();
    const std::string s = keep("00000007", "00", "DOC\r\n");

    running = false;
    EXPECT_TRUE(reissue(s).empty());
    EXPECT_EQ(boxTexts().back(), "Δέν Έχεται Eνεργοποιήσει την Σήμανση Στοιχείων ...");
    running = true;

    EXPECT_TRUE(reissueCopy(reissueDeps(), {}, shownSignature(s)).empty());
    EXPECT_EQ(boxTexts().back(), "Δέν Έχεται επιλέξει παραστατικό ...");

    const std::size_t before = boxTexts().size();
    drv.InactiveBox_ = "QQQ00000001";
    EXPECT_TRUE(reissue(s).empty());
    ASSERT_EQ(boxTexts().size(), before + 2);
    EXPECT_EQ(boxTexts()[before],
              "Ο Σειριακός Αριθμός ΕΑΦΔΣΣ που δώσατε δεν αντιστοιχεί στον σειριακό αριθμό ΕΑΦΔΣΣ "
              "που εξέδωσε το παραστατικό !\rQQQ00000001 <> " +
                  serial);
    EXPECT_EQ(boxTexts()[before + 1], "Προσοχή !\rΠρόβλημα στην Έκδοση αντιγράφου παραστατικού !");
    drv.InactiveBox_.clear();

    EXPECT_TRUE(reissue(signatureLine("00000999", serial)).empty());
    ASSERT_EQ(boxTexts().size(), before + 4);
    EXPECT_EQ(boxTexts()[before + 2], "Προσοχή !!!\rΤο Παραστατικό δεν Βρέθηκε !");
    EXPECT_FALSE(fs::exists(sources / "in/a.txt.reIssue"));
}

}  // namespace
}  // namespace quon
