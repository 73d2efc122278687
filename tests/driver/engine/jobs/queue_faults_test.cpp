// A job that cannot go on never stops the jobs behind it, and is neither lost
// nor retried for ever: too large to sign, a rewrite on a full disk, a name
// of another program, a failure inside a tick.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "common/number_text.h"
#include "driver/engine/jobs/engine_fixture.h"
#include "driver/engine/jobs/job_journal.h"
#include "support/file_size_limit.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::EngineTest;

const std::string kInvoice = "INVOICE 17\r\nTotal      12,50\r\n";

// Bytes this process has read so far, page cache included.
long long bytesReadByThisProcess() {
    // Linux-only: each line of this file is a "key: value" pair, and rchar counts every byte
    // handed to read calls, page-cache hits included.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    // -1 when the file or the rchar key is absent; both readings then give -1 and their difference
    // is 0.
    return -1;
}

TEST_F(EngineTest, ADocumentTooLargeToSignIsSetAsideUnreadAndTheQueueGoesOn) {
    // The first round shows errors in a message box, the second sets SupressError_ so they go to
    // the status labels.
    for (bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed ? "errors in the labels" : "errors in a box");
        // Reset so that shown() holds only this round's boxes.
        prompter = {};
        drv.SupressError_ = suppressed;
        const long long before = totalCounter();
        // A sparse file: larger than the device takes, costing no disk.
        const std::string huge = spool("", suppressed ? "143006" : "143005");
        const fs::path hugePath = spoolFolder(drive.path()) / huge;
        // One byte over the limit, so the size check alone must reject the document.
        fs::resize_file(hugePath, kMaxDocumentBytes + 1);
        const std::string next = spool(kInvoice, suppressed ? "150001" : "150000");

        const long long readBefore = bytesReadByThisProcess();
        engine->jobTick();
        const long long read = bytesReadByThisProcess() - readBefore;
        // A tick that read the sparse file would read far more than this bound.
        EXPECT_LT(read, 16LL * 1024 * 1024) << "the document is never read";

        // Set aside in BBox/SetAside under its spool name.
        const fs::path kept = drive / "BBox/SetAside" / huge;
        ASSERT_TRUE(fs::exists(kept)) << "set aside, kept whole";
        EXPECT_EQ(fs::file_size(kept), kMaxDocumentBytes + 1);
        // The shop's group's (setgid), nobody else's.
        const fs::perms setAside = fs::status(drive / "BBox/SetAside").permissions();
        // Masking others' bits and setgid and expecting setgid alone means others have no access
        // while new entries take the folder's group.
        EXPECT_EQ(setAside & (fs::perms::others_all | fs::perms::set_gid), fs::perms::set_gid);
        EXPECT_EQ(spooled(), std::vector<std::string>{next});
        // An unchanged total counter shows that no signing took place.
        EXPECT_EQ(totalCounter(), before) << "the device was not asked";

        const auto lines = splitLines(result());
        ASSERT_EQ(lines.size(), 3u) << result();
        EXPECT_EQ(lines[0], printNumber(kDocumentTooLarge));
        // The result's message line is in Windows-1253 and is turned into UTF-8 before it is
        // searched.
        const std::string message = win1253ToUtf8(lines[1]);
        EXPECT_NE(message.find(huge), std::string::npos) << message;
        EXPECT_NE(message.find("ξεπερνά το όριο"), std::string::npos) << message;
        // The numbered result file must match the plain one.
        EXPECT_EQ(result("Result1"), result());
        EXPECT_EQ(drv.ResultCommand, kDocumentTooLarge);
        if (suppressed) {
            EXPECT_TRUE(prompter.shown().empty());
            EXPECT_EQ(view.errL1, "Λάθος: -10");
            EXPECT_EQ(view.errL2, message);
        } else {
            ASSERT_EQ(prompter.shown().size(), 1u);
            EXPECT_EQ(prompter.shown()[0].text, message);
            EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Error);
        }

        // A second tick is needed before the job behind the set-aside one is signed.
        engine->jobTick();
        EXPECT_TRUE(spooled().empty()) << "the job behind it is signed";
        EXPECT_EQ(totalCounter(), before + 1);
        EXPECT_TRUE(fs::exists(kept)) << "and the large one stays where it was put";
    }
}

TEST_F(EngineTest, ARewriteThatFailsOnAFullDiskKeepsTheJobForALaterTick) {
    // The rewrite of a document larger than the disk's room left.
    const std::string filler(64 * 1024, 'x');
    // The document-type record makes recognition print "TIMOLOGIO" documents as "INVOICE".
    work.write("Documents.Dat", testing::docTypeRecord("TIMOLOGIO", '0', '0', {}, "INVOICE", ""));
    struct Case {
        const char* what;
        std::string signFlag;
        bool usePr;
        std::string document;
        std::string printedStart;
    };
    // The sign flag lists the byte codes 27 and 64, the ESC '@' the marked document carries;
    // printedStart shows the mark gone from the printed text.
    const Case cases[] = {
        {"signature selection", "27,64", false, "MARKED\x1b@\r\n" + filler, "MARKED\r\n"},
        {"recognition", "", true, "TIMOLOGIO 5\r\n" + filler, "INVOICE 5\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drv.SignFlag_ = c.signFlag;
        drv.UsePr_ = c.usePr;
        // Removed so the checks below that these files are absent speak of this case alone.
        fs::remove(work / "Result");
        fs::remove(work / "out.prn");
        const long long before = totalCounter();
        const std::string job = spool(c.document);

        // Under a 4096-byte file size limit the 64 KiB rewrite cannot be written; the lambda's
        // verdict comes back as an int, and 1 means every check held.
        const int child = testing::runWithFileSizeLimit(4096, [&] {
            engine->jobTick();
            return spooled() == std::vector<std::string>{job} &&
                   ReadWholeFile(spoolFolder(drive.path()) / job) == c.document && !fs::exists(work / "Result") &&
                   !fs::exists(work / "out.prn") && view.errL1 == "Λάθος: " + job && !view.errL2.empty();
        });
        EXPECT_EQ(child, 1) << "kept as it was, nothing printed or answered, the reason shown";

        // This tick runs without the limit, so the rewrite succeeds and the job is signed once.
        engine->jobTick();  // room again
        EXPECT_TRUE(spooled().empty());
        EXPECT_EQ(totalCounter(), before + 1) << "signed";
        EXPECT_EQ(output().substr(0, c.printedStart.size()), c.printedStart);
        // " 0 " heads the answer of a signed job.
        EXPECT_EQ(splitLines(result())[0], " 0 ");
    }
}

TEST_F(EngineTest, AJobThatKeepsFailingOnItsOwnDoesNotHoldUpTheOthers) {
    drv.SignFlag_ = "27,64";
    const long long before = totalCounter();
    // The lower job code puts the marked job first in the queue.
    const std::string marked = spool("MARKED\x1b@\r\n", "143005");
    const std::string unmarked = spool("UNMARKED\r\n", "150000");
    // No rewrite can be made while a file stands where its work folder goes.
    drive.write("BBox/Spool/.quon-rewrite", "");

    // Lists only names that start with the serial, so the blocking file is never counted.
    auto waiting = [&] { return listFiles(spoolFolder(drive.path()), drv.SerialNumber_ + "*"); };

    // The first tick fails on the marked job and keeps both.
    engine->jobTick();
    EXPECT_EQ(waiting(), (std::vector<std::string>{marked, unmarked})) << "kept";
    EXPECT_EQ(view.errL1, "Λάθος: " + marked);
    // The next tick passes the still-failing marked job by and prints the unmarked one.
    engine->jobTick();
    EXPECT_EQ(waiting(), std::vector<std::string>{marked}) << "the next one went on";
    EXPECT_EQ(output(), "UNMARKED\r\n\r");
    engine->jobTick();
    EXPECT_EQ(waiting(), std::vector<std::string>{marked}) << "tried again, kept again";

    // With the blocking file gone the marked job is signed and printed without its mark.
    fs::remove(drive / "BBox/Spool/.quon-rewrite");
    engine->jobTick();
    EXPECT_TRUE(waiting().empty());
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_EQ(output().substr(0, 8), "MARKED\r\n");
}

TEST_F(EngineTest, CopiesThatCannotBeWrittenAreWrittenLaterWithoutPrintingOrSigningAgain) {
    drv.UsePr_ = true;
    // The record gives the type two copies, "COPY ONE" and "COPY TWO", in place of "ORIGINAL".
    work.write("Documents.Dat",
               testing::docTypeRecord("TIMOLOGIO", '2', '0', {"COPY ONE", "COPY TWO"}, "INVOICE", "ORIGINAL"));
    const long long before = totalCounter();
    const std::string job = spool("TIMOLOGIO 5\r\nORIGINAL\r\n");
    // No copy can be staged while a file stands where the staging folder goes.
    drive.write("BBox/CopyStaging", "");

    engine->jobTick();
    EXPECT_EQ(spooled(), std::vector<std::string>{job}) << "kept for its copies";
    EXPECT_EQ(output().substr(0, 21), "INVOICE 5\r\nORIGINAL\r\n");
    EXPECT_EQ(view.errL1, "Λάθος: " + job);
    // Removed so that its absence later shows the original was not printed twice.
    fs::remove(work / "out.prn");

    fs::remove(drive / "BBox/CopyStaging");
    engine->jobTick();
    // A copy's name is the serial, a six-digit copy number and the "00" printer index; copy 1 of a
    // job from "ABC12345678" is "ABC1234567800000100".
    const std::string copy1 = job.substr(0, 11) + "00000100", copy2 = job.substr(0, 11) + "00000200";
    EXPECT_EQ(spooled(), (std::vector<std::string>{copy1, copy2}));
    // A copy takes the printed heading and its own copy line in place of the original's.
    EXPECT_EQ(ReadWholeFile(spoolFolder(drive.path()) / copy1), "INVOICE 5\r\nCOPY ONE\r\n");
    EXPECT_FALSE(fs::exists(work / "out.prn")) << "not printed again";
    EXPECT_EQ(totalCounter(), before + 1) << "not signed again";
}

TEST_F(EngineTest, ASignedJobWhoseHistoryCannotBeWrittenIsKeptAndFinishedWithoutSigningAgain) {
    const long long before = totalCounter();
    // parent_path of a path ending in "/" only drops the empty last part, leaving the History
    // folder itself.
    const fs::path history = fs::path(historyFolder()).parent_path();  // ".../History/" -> ".../History"
    fs::remove_all(history);
    fs::create_directories(history.parent_path());
    std::ofstream(history) << "";  // a file stands where the folder goes
    ASSERT_TRUE(fs::is_regular_file(history)) << history;
    const std::string job = spool(kInvoice);

    // The document is signed once, but nothing is printed while its history cannot be stored.
    engine->jobTick();
    EXPECT_EQ(spooled(), std::vector<std::string>{job}) << "kept for its history";
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_FALSE(fs::exists(work / "out.prn")) << "not printed without its history";

    fs::remove(history);
    // This tick writes the history and prints without asking the device again.
    engine->jobTick();
    EXPECT_TRUE(spooled().empty());
    EXPECT_EQ(totalCounter(), before + 1) << "not signed again";
    EXPECT_TRUE(fs::is_directory(history) && !fs::is_empty(history)) << "the history is written";
    EXPECT_TRUE(fs::exists(work / "out.prn")) << "and the document printed";
}

TEST_F(EngineTest, ADocumentSignedWhileItsSignatureFilesCannotBeWrittenIsPrintedOnceWithItsSignature) {
    const long long before = totalCounter();
    // Two levels above the day's History folder lies the folder of the signature files.
    const fs::path signFiles = fs::path(historyFolder()).parent_path().parent_path();
    fs::remove_all(signFiles);
    // A plain file in its place makes every attempt to create that folder fail.
    std::ofstream(signFiles) << "";  // the signature-files folder cannot be made: a full or broken disk
    const std::string job = spool(kInvoice);

    engine->jobTick();
    EXPECT_EQ(totalCounter(), before + 1);
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown().back().text, "Προσοχή ! Λάθος -13\r\nΠρόβλημα στην δημιουργία αρχείων ΕΑΦΔΣΣ ");
    EXPECT_EQ(spooled(), std::vector<std::string>{job}) << "signed, kept until its history can be written";

    fs::remove(signFiles);
    // Two ticks are given for the kept job to write its history, print and end.
    engine->jobTick();
    engine->jobTick();
    EXPECT_TRUE(spooled().empty());
    EXPECT_EQ(totalCounter(), before + 1) << "never signed twice";
    const auto lines = splitLines(result());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " 0 ") << "answered as signed";
    // A full signature line is 77 characters long.
    EXPECT_EQ(lines[1].size(), 77u);
    EXPECT_NE(output().find(lines[1]), std::string::npos) << "printed with its signature";
    EXPECT_FALSE(fs::is_empty(historyFolder())) << "kept in the history";

    // The files that waited are written by the next signing.
    spool("INVOICE 18\r\n", "150000");
    engine->jobTick();
    int signatureFiles = 0;
    for (const auto& entry : fs::directory_iterator(signFiles))
        signatureFiles += entry.path().filename().string().ends_with("_a.txt");
    EXPECT_EQ(signatureFiles, 2);
}

TEST_F(EngineTest, APrintThatFailsOnAWindowsOutputIsReported) {
    // "edwin" holds "win": a Windows output, and its folder does not exist.
    const std::string output = (work / "edwin" / "missing" / "out.txt").string();
    drv.OutPrnNet_ = output;
    spool(kInvoice);
    engine->jobTick();
    // Signing and history alone end the job; the failed print does not keep it.
    EXPECT_TRUE(spooled().empty()) << "signed and kept in the history, so the job ends";
    EXPECT_EQ(splitLines(result()).at(0), " 0 ");
    ASSERT_FALSE(prompter.shown().empty()) << "the failed print is told";
    EXPECT_NE(prompter.shown().back().text.find("Λάθος : 1"), std::string::npos) << prompter.shown().back().text;
}

TEST_F(EngineTest, AWebJobIsAnsweredWithItsOwnResultEvenWhenResultCannotBeWritten) {
    spool(kInvoice);
    engine->jobTick();
    const std::string earlier = result();
    fs::remove(work / "Result");
    // A folder named "Result" cannot be replaced by a file, so only the numbered result and the
    // job's own answer can be written.
    fs::create_directory(work / "Result");  // "Result" cannot be replaced now
    // A job named "web" + suffix is answered in "res" + the same suffix.
    drive.write("BBox/Spool/web123", "WEB ORDER\r\n");

    engine->jobTick();
    const auto answer = splitLines(ReadWholeFile(spoolFolder(drive.path()) / "res123"));
    ASSERT_EQ(answer.size(), 3u) << "answered";
    EXPECT_EQ(answer[0], " 0 ");
    // The answer must carry the web job's new signature, not the earlier one still in Result1.
    EXPECT_NE(answer[1], splitLines(earlier)[1]) << "its own signature, not the job's before";
    EXPECT_EQ(answer, splitLines(result("Result1"))) << "the same answer as the numbered result file";
}

TEST_F(EngineTest, NamesOfOtherProgramsAreTakenOutOfOrderWithoutCopies) {
    drv.InactiveBox_ = "XYZ12345678";
    drv.UsePr_ = true;
    for (char reprint : {'0', '1'}) {
        SCOPED_TRACE(std::string("reprint flag ") + reprint);
        work.write("Documents.Dat",
                   testing::docTypeRecord("TIMOLOGIO", '2', reprint, {"COPY ONE", "COPY TWO"}, "INVOICE", "ORIGINAL"));
        // ("res..." names are answers waiting for their program, never jobs.)
        for (const char* name : {"web123", "ABC12345678143"}) {
            SCOPED_TRACE(name);
            drive.write(std::string("BBox/Spool/") + name, "TIMOLOGIO 5\r\nORIGINAL\r\n");
            EXPECT_NO_THROW(engine->jobTick());
            EXPECT_TRUE(spooled().empty()) << "printed, no copies";
            EXPECT_EQ(output().substr(0, 9), "INVOICE 5");
            // Such jobs are answered with " 98 " instead of the " 0 " of a job signed on the
            // device.
            EXPECT_EQ(splitLines(result())[0], " 98 ");
            fs::remove(work / "out.prn");
        }
    }
}

TEST_F(EngineTest, AShortNameOfThisDeviceIsSignedWithPrinterIndexZero) {
    // The serial plus a single character is too short to carry a job code or printer index.
    const std::string name = drv.SerialNumber_ + "1";
    drive.write("BBox/Spool/" + name, kInvoice);
    EXPECT_NO_THROW(engine->jobTick());
    EXPECT_TRUE(spooled().empty());
    const std::string signature = splitLines(result())[1];
    ASSERT_EQ(signature.size(), 77u);
    // The history copy is named with the counter held at offset 46 of the signature and the "00"
    // of printer index zero.
    EXPECT_EQ(ReadWholeFile(historyFolder() / (drv.SerialNumber_ + signature.substr(46, 8) + "00")), kInvoice);
}

TEST_F(EngineTest, AFailingTickReportsKeepsTheJobAndLetsTheOthersGoOn) {
    drv.UsePr_ = true;
    work.write("Documents.Dat", testing::docTypeRecord("TIMOLOGIO", '1', '1', {}, "INVOICE", ""));
    int reprints = 0;
    bool failing = true;
    // The stub throws while failing is set, so a tick fails after signing and printing.
    engine->reprintLast = [&] {
        if (failing) throw std::runtime_error("no printer object");
        ++reprints;
    };
    const long long before = totalCounter();
    const std::string failingJob = spool("TIMOLOGIO 1\r\n", "143005");
    const std::string next = spool("NEXT\r\n", "150000");

    // The exception must stay inside the tick.
    EXPECT_NO_THROW(engine->jobTick());
    EXPECT_EQ(spooled(), (std::vector<std::string>{failingJob, next})) << "kept";
    EXPECT_EQ(view.errL1, "Λάθος: " + failingJob);
    EXPECT_NE(view.errL2.find("no printer object"), std::string::npos) << view.errL2;
    // The pickup and job timers must be on again after the failure.
    EXPECT_TRUE(engine->pickupEnabled() && engine->jobsEnabled()) << "the timers run again";
    const std::string printedOnce = output();
    fs::remove(work / "out.prn");

    // The next tick passes the failed job by and prints the one behind it.
    engine->jobTick();
    EXPECT_EQ(spooled(), std::vector<std::string>{failingJob}) << "the next job went on";
    EXPECT_EQ(output().substr(0, 6), "NEXT\r\n");
    fs::remove(work / "out.prn");

    failing = false;
    // Once the stub stops throwing, the kept job calls reprintLast once and ends without printing
    // to out.prn again.
    engine->jobTick();
    EXPECT_TRUE(spooled().empty());
    EXPECT_EQ(reprints, 1);
    EXPECT_FALSE(fs::exists(work / "out.prn")) << "not printed a second time";
    // Two signings in all: the failed job's first tick and the next job's.
    EXPECT_EQ(totalCounter(), before + 2) << "each signed once";
    EXPECT_EQ(printedOnce.substr(0, 11), "INVOICE 1\r\n");
}

}  // namespace
}  // namespace quon
