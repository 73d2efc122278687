// ExecuteAll and ExecuteAllBoxOff against the device component and its
// device in-process: what the calling program, the printer and the history
// receive.
#include <gtest/gtest.h>

#include "common/number_text.h"
#include "driver/engine/jobs/engine_fixture.h"
#include "driver/engine/jobs/job_journal.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::EngineTest;

// The invoice ends in CRLF; the signature goes after its last printed character, so the output
// begins with this text unchanged.
const std::string kInvoice = "INVOICE 17\r\nTotal      12,50\r\n";

TEST_F(EngineTest, ASignedJobAnswersPrintsAndKeepsItsHistory) {
    const long long before = totalCounter();
    // The name goes unused; an empty spool folder afterwards shows that the job was taken.
    const std::string job = spool(kInvoice);
    engine->ExecuteAll();

    EXPECT_TRUE(spooled().empty());
    EXPECT_EQ(totalCounter(), before + 1);
    auto lines = splitLines(result());
    // The answer has three lines: the code " 0 ", the 77-character signature and the QR data.
    ASSERT_EQ(lines.size(), 3u) << result();
    EXPECT_EQ(lines[0], " 0 ");
    const std::string signature = lines[1];
    const std::string qr = lines[2];
    ASSERT_EQ(signature.size(), 77u);
    // Its last 11 characters, from offset 66 of 77, are this device's serial.
    EXPECT_EQ(signature.substr(66), drv.SerialNumber_);
    // For printer index 0 the copy is named Result1.
    EXPECT_EQ(result("Result1"), result()) << "Result + printer index + 1";
    EXPECT_EQ(drv.ResultCommand, 0);

    // Signature after the last printed character, its line end consumed, QR lines under it.
    EXPECT_EQ(output(), "INVOICE 17\r\nTotal      12,50\r\n" + signature + "\r\n" + qr + "\r\n\r\n\r");

    // History: serial + total counter + printer index, and "B" + that with the signature.
    const std::string name = drv.SerialNumber_ + signature.substr(46, 8) + "00";
    EXPECT_EQ(ReadWholeFile(historyFolder() / name), kInvoice);
    EXPECT_EQ(ReadWholeFile(historyFolder() / ("B" + name)), signature + "\r\n" + qr);
    EXPECT_TRUE(view.saw(stage::kDeviceOk));
    // A job that ends well leaves no journal entry behind.
    EXPECT_TRUE(listFiles(drive / "BBox/Jobs").empty()) << "nothing left half done";
}

// One job per tick: the "000001" copy first, then the ordinary job, then the web job, which is
// answered but not printed. The other device's job is never taken and stays in the folder with the
// web answer.
TEST_F(EngineTest, JobOrderCopiesFirstOtherDevicesNeverWebLast) {
    const std::string other = spool("other device", "143005", 0, "ZZZ99999999");
    const std::string web = "web123";
    drive.write("BBox/Spool/" + web, kInvoice);
    const std::string ordinary = spool("ordinary\r\n", "143005");
    const std::string copy = spool("copy\r\n", "000001");

    engine->ExecuteAll();
    EXPECT_EQ(ReadWholeFile(work / "out.prn").substr(0, 4), "copy");
    engine->ExecuteAll();
    EXPECT_EQ(ReadWholeFile(work / "out.prn").substr(0, 8), "ordinary");
    fs::remove(work / "out.prn");
    engine->ExecuteAll();
    EXPECT_FALSE(fs::exists(work / "out.prn")) << "a web job is answered, not printed";
    // Here web123 is answered in res123, with the same text as Result.
    EXPECT_EQ(ReadWholeFile(spoolFolder(drive.path()) / "res123"), result());
    engine->ExecuteAll();
    EXPECT_EQ(spooled(), (std::vector<std::string>{"res123", other}));
}

// busyFor(1) fails only the first tick: the job stays with answer 14 and nothing is printed; the
// second tick signs it once.
TEST_F(EngineTest, BusyKeepsTheJobForTheNextTick) {
    const long long before = totalCounter();
    const std::string job = spool(kInvoice);
    device().busyFor(1);
    engine->ExecuteAll();
    EXPECT_EQ(spooled(), std::vector<std::string>{job});
    EXPECT_EQ(splitLines(result())[0], " 14 ");
    EXPECT_FALSE(fs::exists(work / "out.prn")) << "not printed";
    engine->ExecuteAll();
    EXPECT_TRUE(spooled().empty());
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_EQ(splitLines(result())[0], " 0 ");
}

// Each code drops the job with a box of its own: -16 and -13 have their own texts, while -10 falls
// back to the general one with the code in parentheses. The answer's first line is the code as
// printNumber writes it.
TEST_F(EngineTest, ErrorsAtMinusNineOrBelowDropTheJobWithTheirMessage) {
    struct Case {
        std::int16_t code;
        const char* firstLine;
    };
    const Case cases[] = {
        {-16,
         "Προσοχή !\r\nΗ ΠΑΗΨΣ του παραστατικού είναι λανθασμένη !!!\r\nΕπικοινωνήστε με τον προμηθευτή της ΕΑΦΔΣΣ "},
        {-13, "Προσοχή ! Λάθος -13\r\nΠρόβλημα στην δημιουργία αρχείων ΕΑΦΔΣΣ "},
        {-10, "Προσοχή !\r\n(-10) "},
    };
    for (const auto& c : cases) {
        // The prompter is reset each round, so back() is this round's box and not an earlier one.
        prompter = {};
        spool(kInvoice);
        device().refuseNextDocument(c.code);
        engine->ExecuteAll();
        EXPECT_TRUE(spooled().empty()) << c.code;
        // The component's own box first, then the engine's.
        ASSERT_FALSE(prompter.shown().empty()) << c.code;
        const auto& shownBox = prompter.shown().back();
        EXPECT_EQ(shownBox.text.rfind(c.firstLine, 0), 0u) << shownBox.text;
        EXPECT_EQ(shownBox.title, "Μύνημα ΕΑΦΔΣΣ");
        EXPECT_EQ(shownBox.icon, MsgIcon::Error);
        EXPECT_EQ(splitLines(result())[0], printNumber(c.code));
    }
    // Suppressed: no box, the labels say it.
    prompter = {};
    // SupressError_ moves the error from a box to the status labels.
    drv.SupressError_ = true;
    spool(kInvoice);
    device().refuseNextDocument(-16);
    engine->ExecuteAll();
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(view.errL1, "Λάθος: -16");
}

// Three ticks, one signing: after the failed tick, later ticks must find the document already
// signed rather than send it to the device again.
TEST_F(EngineTest, ALostReplyIsNotSignedTwice) {
    const long long before = totalCounter();
    spool(kInvoice);
    device().wire().dropFor(2);  // more than the link retries: the job fails this tick
    engine->ExecuteAll();
    engine->ExecuteAll();
    engine->ExecuteAll();
    EXPECT_TRUE(spooled().empty());
    EXPECT_EQ(totalCounter(), before + 1);
}

// With GetLogo_ on, a second job with the same text under another code reuses the first signature:
// the same answer, the counter unchanged, and the reprint stages shown. Different text is signed
// anew.
TEST_F(EngineTest, AnIdenticalDocumentOfTheDayLendsItsSignature) {
    drv.GetLogo_ = true;
    spool(kInvoice);
    engine->ExecuteAll();
    const std::string first = result();
    const long long after = totalCounter();

    spool(kInvoice, "150000");
    engine->ExecuteAll();
    EXPECT_EQ(totalCounter(), after) << "not signed again";
    EXPECT_EQ(result(), first);
    EXPECT_TRUE(view.saw(stage::kReprinted));
    EXPECT_TRUE(view.saw("Έλεγχος για επανεκτύπωση 1 από 1"));

    spool("INVOICE 18\r\n", "150001");
    engine->ExecuteAll();
    EXPECT_EQ(totalCounter(), after + 1) << "a different document is signed";
}

// "27,64" lists the marker's bytes, ESC and '@'. Without it the document is printed as it is, with
// the trailing "\r", and gets no Result file and no signing; with it the document is signed and
// the marker stripped from the output.
TEST_F(EngineTest, SelectionMarker) {
    drv.SignFlag_ = "27,64";
    const long long before = totalCounter();
    spool("no marker\r\n");
    engine->ExecuteAll();
    EXPECT_EQ(output(), "no marker\r\n\r") << "printed unsigned";
    EXPECT_FALSE(fs::exists(work / "Result")) << "no result file for an unsigned document";
    EXPECT_EQ(totalCounter(), before);

    spool("marked\x1b@\r\n");
    engine->ExecuteAll();
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_EQ(output().substr(0, 8), "marked\r\n");
    EXPECT_EQ(output().find("\x1b@"), std::string::npos);
}

// An unsigned document keeps the frame of its DOS label: only the signature
// inside it is empty.
TEST_F(EngineTest, AnUnsignedDocumentsDosLabelKeepsItsFrame) {
    const std::string label =
        "\x91\xAC\xA3\x99\xA6\xA2\xA6\xA9\x9C\xA0\xA8\xE1\x20\x91\xE3\xA3\x98\xA4\xA9\x9E\xAA\x3A";
    drv.SignFlag_ = "27,64";
    spool("HEAD\r\n" + label + "\r\nEND\r\n");
    engine->ExecuteAll();
    // Unsigned, the label is still framed by 0x0F and 0x12, with one space where the signature
    // would follow.
    EXPECT_EQ(output(), "HEAD\r\n\x0F" + label + " \x12\r\nEND\r\n\r");
}

// With UsePr_ on, the record's key TIMOLOGIO is recognised and replaced by INVOICE before signing,
// and two copies are spooled in which each copy text replaces the ORIGINAL line.
TEST_F(EngineTest, CopiesOfADocumentTypeAreSpooledAndSignedInTurn) {
    drv.UsePr_ = true;
    work.write("Documents.Dat",
               testing::docTypeRecord("TIMOLOGIO", '2', '0', {"COPY ONE", "COPY TWO"}, "INVOICE", "ORIGINAL"));
    const std::string job = spool("TIMOLOGIO 5\r\nORIGINAL\r\n");
    engine->ExecuteAll();
    EXPECT_EQ(output().substr(0, 21), "INVOICE 5\r\nORIGINAL\r\n") << "recognised and rewritten before signing";
    // The first 11 characters of the job's name are its serial; each copy's name ends in its copy
    // number and "00".
    const std::string copy1 = job.substr(0, 11) + "00000100", copy2 = job.substr(0, 11) + "00000200";
    EXPECT_EQ(spooled(), (std::vector<std::string>{copy1, copy2}));
    EXPECT_EQ(ReadWholeFile(spoolFolder(drive.path()) / copy1), "INVOICE 5\r\nCOPY ONE\r\n");
    EXPECT_EQ(ReadWholeFile(spoolFolder(drive.path()) / copy2), "INVOICE 5\r\nCOPY TWO\r\n");

    const long long before = totalCounter();
    // Each copy is signed on its own tick, so two ticks raise the counter by exactly two.
    engine->ExecuteAll();
    engine->ExecuteAll();
    EXPECT_TRUE(spooled().empty()) << "copies make no copies of their own";
    EXPECT_EQ(totalCounter(), before + 2);
}

// Journal entries stand in for a run killed mid-job. Selected: the job is still signed, although
// its marker is already gone. Signed: the job is finished with the recorded signature and the
// device is not asked again, so the second block adds only the one signing of the marked job.
TEST_F(EngineTest, AJobTakenAgainAfterAKillGoesOnFromItsJournal) {
    drv.SignFlag_ = "27,64";
    JobJournal journal(drive / "BBox/Jobs");
    const long long before = totalCounter();

    // Killed after the marker was stripped, before the device answered.
    const std::string selected = spool("stripped already\r\n");
    journal.record(selected, {JobProgress::Stage::Selected, {}, {}});
    engine->ExecuteAll();
    EXPECT_EQ(totalCounter(), before + 1) << "still signed: " << result() << " / " << output();

    // Killed after signing: the same signature, not a new one.
    spool("signed already\x1b@\r\n", "150000");
    engine->ExecuteAll();  // signs and finishes; replay it
    const std::string signature = splitLines(result())[1];
    const std::string again = spool("signed already\r\n", "150001");
    journal.record(again, {JobProgress::Stage::Signed, signature, "qr"});
    engine->ExecuteAll();
    EXPECT_EQ(totalCounter(), before + 2);
    EXPECT_EQ(splitLines(result())[1], signature);
}

// Each case records a journal entry and runs one jobTick. The answer, the printing and the history
// follow the recorded stage and mode, not the mode InactiveBox_ sets now, and the device's counter
// never moves.
TEST_F(EngineTest, AJournaledJobIsFinishedInTheModeItWasIssuedIn) {
    JobJournal journal(drive / "BBox/Jobs");
    spool("signed before\r\n", "140000");
    engine->ExecuteAll();
    const std::string signature = splitLines(result())[1];
    ASSERT_EQ(signature.size(), 77u);
    const std::string statement = utf8ToWin1253("ΧΩΡΙΣ ΣΗΜΑΝΣΗ ΛΟΓΩ ΒΛΑΒΗΣ ΤΗΣ ΕΑΦΔΣΣ ΜΕ ΑΡ.ΜΗΤΡΩΟΥ ") + "XYZ12345678";
    const std::string history = drv.SerialNumber_ + signature.substr(46, 8) + "00";
    using Stage = JobProgress::Stage;
    using Mode = JobProgress::Mode;

    struct Case {
        const char* what;
        std::string inactiveBox;  // the engine's mode now
        JobProgress entry;
        std::string resultFile;
        std::string printed;  // "" when nothing is printed
        bool history;
    };
    const Case cases[] = {
        {"signed, taken out of order",
         "XYZ12345678",
         {Stage::Signed, signature, "QR-DATA", Mode::Device},
         " 0 \r\n" + signature + "\r\nQR-DATA\r\n",
         "DOC\r\n" + signature + "\r\n",
         true},
        {"printed with the device, taken out of order",
         "XYZ12345678",
         {Stage::Printed, signature, "QR-DATA", Mode::Device},
         " 0 \r\n" + signature + "\r\nQR-DATA\r\n",
         "",
         false},
        {"printed out of order, taken with the device",
         "",
         {Stage::Printed, statement, "", Mode::OutOfOrder},
         " 98 \r\n" + statement + "\r\n",
         "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drv.InactiveBox_ = c.inactiveBox;
        fs::remove(work / "out.prn");
        // The history files are removed each round, so the case's history flag reflects only this
        // round.
        fs::remove(historyFolder() / history);
        fs::remove(historyFolder() / ("B" + history));
        const long long before = totalCounter();
        const std::string job = spool("DOC\r\n");
        journal.record(job, c.entry);

        engine->jobTick();
        EXPECT_TRUE(spooled().empty());
        EXPECT_EQ(totalCounter(), before) << "the device is not asked again";
        EXPECT_EQ(result(), c.resultFile);
        if (c.printed.empty()) {
            EXPECT_FALSE(fs::exists(work / "out.prn")) << "printed once, before";
        } else {
            EXPECT_EQ(output().substr(0, c.printed.size()), c.printed);
        }
        EXPECT_EQ(fs::exists(historyFolder() / history), c.history);
        if (c.history) {
            EXPECT_EQ(ReadWholeFile(historyFolder() / ("B" + history)), signature + "\r\nQR-DATA");
        }
        // Once finished, the job's journal entry is cleared.
        EXPECT_FALSE(journal.find(job));
    }
}

// With InactiveBox_ set, the placeholder line is replaced by the statement ending in that number,
// the answer is 98, a job of any serial is taken, and the device is never asked.
TEST_F(EngineTest, OutOfOrderJobsArePrintedWithTheStatementAndAnswered98) {
    drv.InactiveBox_ = "XYZ12345678";
    const long long before = totalCounter();
    spool("A\r\n$***************************************************************************$\r\nB\r\n", "143005", 0,
          "QQQ00000001");
    engine->jobTick();
    const std::string statement = utf8ToWin1253("ΧΩΡΙΣ ΣΗΜΑΝΣΗ ΛΟΓΩ ΒΛΑΒΗΣ ΤΗΣ ΕΑΦΔΣΣ ΜΕ ΑΡ.ΜΗΤΡΩΟΥ ") + "XYZ12345678";
    EXPECT_EQ(result(), " 98 \r\n" + statement + "\r\n");
    EXPECT_EQ(output(), "A\r\n" + statement + "\r\nB\r\n\r");
    EXPECT_TRUE(spooled().empty()) << "every job of any device is taken";
    EXPECT_EQ(totalCounter(), before);

    drv.SignFlag_ = "27,64";
    spool("unmarked\r\n");
    engine->jobTick();
    // An unmarked document is answered 98 too, with an empty second line.
    EXPECT_EQ(result(), " 98 \r\n\r\n") << "98 also for an unsigned document";

    // The answer another program waits for, and a file still being written,
    // are no jobs: never printed, never taken away.
    const fs::path folder = spoolFolder(drive.path());
    // A "res" answer file and a ".tmp-" file still being written must be left alone and never
    // printed.
    ASSERT_TRUE(writeFile(folder / "res0042", " 0 \r\nanswer\r\n"));
    ASSERT_TRUE(writeFile(folder / "QQQ0000000114300500.tmp-77", "half"));
    fs::remove(work / "out.prn");
    engine->jobTick();
    EXPECT_FALSE(fs::exists(work / "out.prn"));
    EXPECT_TRUE(fs::exists(folder / "res0042"));
    EXPECT_TRUE(fs::exists(folder / "QQQ0000000114300500.tmp-77"));
}

}  // namespace
}  // namespace quon
