// ReprintInvC_: the references, the questions, the serial number, the output
// choice for the three kinds of history names, the printing and "Result".
#include <gtest/gtest.h>

#include <functional>

#include "common/number_text.h"
#include "driver/engine/jobs/history.h"
#include "driver/greek/greek437g.h"
#include "driver/operations/reprint/history_lookup.h"
#include "driver/operations/reprint/reprint_fixture.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::ReprintTest;

std::string answer(long code, const char* utf8) { return printNumber(code) + "\r\n" + utf8ToWin1253(utf8) + "\r\n"; }

TEST(HistoryLookup, TheSuffixTellsHowADocumentWasSigned) {
    struct Case {
        const char* name;
        bool copy;
        std::optional<int> index;
    };
    const Case cases[] = {
        {"ABC1234567800000012", true, std::nullopt},  // a command line's: no suffix
        {"ABC123456780000001200", true, 0},           // a spool job: printer index in hexadecimal
        {"ABC12345678000000120B", true, 11},
        {"ABC123456780000001210", true, 16},  // two characters are always hexadecimal
        {"ABC123456780000001203", true, 3},
        {"ABC123456780000001207", true, 7},
        {"ABC1234567800000012"
         "3",
         true, 3},  // an FTP document: decimal
        {"ABC1234567800000012"
         "123",
         true, 123},
        {"ABC12345678000000120G", false, std::nullopt},
        {"ABC1234567800000012.bak", false, std::nullopt},
        {"ABC12345678000000X2", false, std::nullopt},
        {"BABC1234567800000012", false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto copy = readHistoryCopyName(c.name, "ABC12345678");
        EXPECT_EQ(copy.has_value(), c.copy) << c.name;
        if (copy) {
            EXPECT_EQ(copy->index, c.index) << c.name;
        }
    }
}

TEST_F(ReprintTest, LastNoQuestionPrintsTheLastDocumentOnItsOwnOutput) {
    drv.OutPrnNet_ = path("first.prn") + ";" + path("second.prn");
    keep("00000001", "00", "FIRST\r\n");
    const std::string s = keep("00000002", "01", "SECOND\r\n", "QRDATA");

    EXPECT_EQ(reprint("last no question"), ReprintOutcome::Printed);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(lastReference, "last");
    EXPECT_EQ(out("second.prn"), "SECOND\r\n" + s + "\r\nQRDATA\r\n\r\n\r");
    EXPECT_FALSE(fs::exists(work / "first.prn"));
    EXPECT_EQ(result(), answer(0, "Επανεκτύπωση ΟΚ "));
    EXPECT_EQ(drv.Pri_, upperAscii(path("second.prn")));
}

TEST_F(ReprintTest, LastAsksFirstAndCancelWritesNothing) {
    drv.OutPrnNet_ = path("out.prn");
    keep("00000001", "00", "DOC\r\n");
    prompter.answer(Answer::Cancel);
    EXPECT_EQ(reprint("last"), ReprintOutcome::Cancelled);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Θέλετε να επανεκτυπωθεί το τελευταίο παραστατικό ?");
    EXPECT_EQ(prompter.shown()[0].title, "Προσοχή !!!");
    EXPECT_FALSE(fs::exists(work / "Result"));
    EXPECT_FALSE(fs::exists(work / "out.prn"));
}

TEST_F(ReprintTest, ACounterTypedIsZeroFilledToEightDigits) {
    drv.OutPrnNet_ = path("out.prn");
    keep("00000123", "00", "ONE TWO THREE\r\n");
    keep("00000124", "00", "LATER\r\n");
    prompter.type("123").answer(Answer::Ok);
    EXPECT_EQ(reprint("??"), ReprintOutcome::Printed);
    EXPECT_EQ(lastReference, "00000123");
    EXPECT_EQ(prompter.shown().at(0).text, "Εισάγετε αριθμό ΠΑΗΨΣ Παραστατικού ...");
    EXPECT_EQ(prompter.shown().at(1).text, "Θέλετε να επανεκτυπωθεί το παραστατικό 00000123");
    EXPECT_TRUE(out("out.prn").starts_with("ONE TWO THREE\r\n"));
}

TEST_F(ReprintTest, NoCounterTypedFails) {
    keep("00000001", "00", "DOC\r\n");
    prompter.type(std::nullopt);
    EXPECT_EQ(reprint("??"), ReprintOutcome::Failed);
    EXPECT_EQ(result(), answer(-18, "Η Επανεκτύπωση απέτυχε !"));
    EXPECT_EQ(prompter.shown().back().text, "Προσοχή !\rΠρόβλημα στην Επανεκτύπωση παραστατικού !");
}

// A printer that does not print the document fails the reprint, with its box.
TEST_F(ReprintTest, APrinterThatDoesNotPrintIsAFailedReprint) {
    drv.OutPrnNet_ = "WINRPOS";
    keep("00000001", "00", "DOC\r\n");
    printOut.failingCall = 1;
    EXPECT_EQ(reprint("last no question"), ReprintOutcome::Failed);
    EXPECT_EQ(result(), answer(-18, "Η Επανεκτύπωση απέτυχε !"));
    EXPECT_EQ(prompter.shown().back().text, "Προσοχή !\rΠρόβλημα στην Επανεκτύπωση παραστατικού !");
    EXPECT_EQ(printOut.abandoned, 1);
}

TEST_F(ReprintTest, Lpt0AndAMissingDocumentFailInDosGreekWhenAsked) {
    drv.Dos_ = true;
    drv.OutPrnNet_ = "lpt0";
    keep("00000001", "00", "DOC\r\n");
    EXPECT_EQ(reprint("last no question"), ReprintOutcome::Failed);
    const std::string failed = printNumber(-18) + "\r\n" + winToDosGreek(utf8ToWin1253("Η Επανεκτύπωση απέτυχε !")) +
                               "\r\n";
    EXPECT_EQ(result(), failed);

    drv.OutPrnNet_ = path("out.prn");
    prompter.answer(Answer::Ok);
    EXPECT_EQ(reprint("00000077"), ReprintOutcome::Failed);
    EXPECT_EQ(result(), failed);
    EXPECT_FALSE(fs::exists(work / "out.prn"));
}

TEST_F(ReprintTest, APlaceholderSplitInFourPiecesTakesTheSignatureInFourPieces) {
    drv.OutPrnNet_ = path("out.prn");
    const std::string s = keep("00000005", "00", "A $*20\r\nB $*20\r\nC $*20\r\nD $*17\r\n");
    EXPECT_EQ(reprint("last no question"), ReprintOutcome::Printed);
    EXPECT_EQ(out("out.prn"), "A " + s.substr(0, 20) + "\r\nB " + s.substr(20, 20) + "\r\nC " + s.substr(40, 20) +
                                  "\r\nD " + s.substr(60, 17) + "\r\n\r");
}

TEST_F(ReprintTest, TheOutputFollowsTheHistoryName) {
    drv.OutPrnNet_ = path("zero.prn") + ";" + path("one.prn") + ";" + path("two.prn");
    // An FTP document: its printer index in decimal.
    keep("00000001", "2", "FTP\r\n");
    prompter.answer(Answer::Ok);
    EXPECT_EQ(reprint("00000001"), ReprintOutcome::Printed);
    EXPECT_TRUE(out("two.prn").starts_with("FTP\r\n"));

    // A command line's document has none: the output is asked for, the first entry offered.
    keep("00000002", "", "COMMAND LINE\r\n");
    prompter.answer(Answer::Ok).type(path("typed.prn"));
    EXPECT_EQ(reprint("00000002"), ReprintOutcome::Printed);
    EXPECT_EQ(prompter.shown().back().title, "Εισαγωγή Εκτυπωτικής Συσκευής");
    EXPECT_TRUE(out("typed.prn").starts_with("COMMAND LINE\r\n"));
}

// Positions 10 to 99 of an FTP document give two digits, as a spool job's
// hexadecimal index does; each copy prints on the output of its own position.
TEST_F(ReprintTest, EveryFtpPositionAndSpoolIndexPrintsOnItsOwnOutput) {
    drv.OutPrnNet_ = numberedOutputs(160);
    // The sources as they were: a list that would read "12" of a spool job
    // as FTP position 12 says nothing against the register.
    drv.FileIn = sourcesWithFtpAt({0, 3, 9, 10, 12, 15, 16, 99}, 160, work.path());
    struct Case {
        bool ftp;
        int position;  // the FTP position, or the spool job's printer index
        const char* suffix;
    };
    // The spool jobs first: kept before any FTP copy, they are still the register's.
    const Case cases[] = {
        {false, 18, "12"}, {false, 16, "10"}, {false, 10, "0A"}, {false, 0, "00"},  {true, 0, "0"},
        {true, 3, "3"},    {true, 9, "9"},    {true, 10, "10"},  {true, 12, "12"},  {true, 15, "15"},
        {true, 16, "16"},  {true, 99, "99"},  {false, 16, "10"}, {false, 18, "12"},
    };
    int counter = 100;
    for (const Case& c : cases) {
        const std::string number = formatPattern(++counter, "00000000");
        const std::string document = "DOCUMENT " + number + "\r\n";
        c.ftp ? keepFtp(number, c.position, document) : keepSpooled(number, c.position, document);
        ASSERT_TRUE(fs::exists(history / (serial + number + c.suffix))) << c.suffix;

        prompter.answer(Answer::Ok);
        EXPECT_EQ(reprint(number), ReprintOutcome::Printed) << c.suffix;
        EXPECT_EQ(printedOn(), c.position) << (c.ftp ? "FTP " : "spool ") << c.suffix;

        // The last document goes to the same output.
        EXPECT_EQ(reprint("last no question"), ReprintOutcome::Printed) << c.suffix;
        EXPECT_EQ(printedOn(), c.position) << "last, " << (c.ftp ? "FTP " : "spool ") << c.suffix;
    }
    EXPECT_FALSE(prompter.unansweredAsked());
}

// Copies kept before there was a register: two digits read as the FTP
// position they give when that is an FTP source and the hexadecimal index is
// not; otherwise as before. From the register's first copy on, it decides.
TEST_F(ReprintTest, CopiesOlderThanTheRegisterAreReadByTheSources) {
    drv.OutPrnNet_ = numberedOutputs(160);
    drv.FileIn = sourcesWithFtpAt({12, 20, 32, 99}, 100, work.path());
    struct Case {
        const char* counter;
        const char* suffix;
        int output;
    };
    const Case cases[] = {
        {"00000001", "12", 12},  // an FTP source at 12, none at 18
        {"00000002", "10", 16},  // no FTP source at 10
        {"00000003", "20", 32},  // FTP sources at both 20 and 32: as before
        {"00000004", "99", 99},  // an FTP source at 99, no source at 153
        {"00000005", "0A", 10},  // hexadecimal letters
        {"00000007", "12", 18},  // kept after the register began, which lists no such name
    };
    for (const Case& c : cases) keep(c.counter, c.suffix, std::string("OLD ") + c.counter + "\r\n");
    keepFtp("00000006", 5, "FIRST REGISTERED\r\n");

    for (const Case& c : cases) {
        prompter.answer(Answer::Ok);
        EXPECT_EQ(reprint(c.counter), ReprintOutcome::Printed) << c.counter;
        EXPECT_EQ(printedOn(), c.output) << c.counter << " " << c.suffix;
    }
}

TEST(FtpCopyRegister, ItsStartThenOneNameALineAmongTheRecordsAndNeverACopy) {
    testing::TempDir history, app;
    const HistoryPlace place{history.path(), ftpCopyRegisterFolder(app.path())};
    const std::string serial = "ABC12345678";
    auto signature = [&](const char* counter) {
        return std::string(40, 'A') + " 0001 " + counter + " 2412121200 " + serial;
    };
    const std::string reg = ftpCopyRegisterName(serial);
    EXPECT_EQ(reg, "BABC12345678.ftp");
    const fs::path file = app / "FtpCopies" / reg;

    // The first copy kept starts it; later ones leave the start.
    ASSERT_TRUE(startFtpCopyRegister(place, signature("00000007")).ok());
    ASSERT_TRUE(startFtpCopyRegister(place, signature("00000008")).ok());
    ASSERT_TRUE(registerFtpCopy(place, signature("00000009"), "ABC123456780000000912").ok());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_all, fs::perms::none)
        << "the shop's group's, nobody else's";
    // A line cut short by a crash stays on its own; the next name starts a new one.
    ASSERT_TRUE(appendFile(file, "ABC1234567800").ok());
    ASSERT_TRUE(registerFtpCopy(place, signature("00000010"), "ABC123456780000001099").ok());
    EXPECT_EQ(ReadWholeFile(file), "00000007\r\nABC123456780000000912\r\nABC1234567800\r\nABC123456780000001099\r\n");
    const FtpCopyRegister read = readFtpCopyRegister(place, "abc12345678");
    EXPECT_EQ(read.from, "00000007");
    EXPECT_EQ(read.names,
              (std::vector<std::string>{"ABC123456780000000912", "ABC1234567800", "ABC123456780000001099"}));
    EXPECT_TRUE(readFtpCopyRegister(place, "XYZ00000001").from.empty());
    // Nothing of it in the history folder, whose names are copies and signature files.
    EXPECT_TRUE(listFiles(history.path(), "*").empty());

    // No lookup takes it for a document.
    EXPECT_FALSE(readHistoryCopyName(reg, serial));
    EXPECT_FALSE(lastHistoryCopy(place, serial, ""));
    history.write("ABC123456780000000912", "DOC");
    EXPECT_EQ(lastHistoryCopy(place, serial, "")->index, 12);
}

// A register an earlier version kept beside the copies is read once, where
// it lies, and joins the one among the records; the history folder keeps the
// copies only. Whoever uses the register first moves it: the engine keeping
// a copy, a reprint, a backup, the history deletion.
TEST(FtpCopyRegister, AnEarlierVersionsRegisterInTheHistoryFolderMovesOnceAndLosesNothing) {
    const std::string serial = "ABC12345678";
    const std::string signature = std::string(40, 'A') + " 0001 00000012 2412121200 " + serial;
    const std::string old = "00000003\r\nABC123456780000000512\r\n";
    struct Case {
        const char* who;
        std::function<void(const HistoryPlace&)> use;
    };
    const Case cases[] = {
        {"a copy kept", [&](const HistoryPlace& p) { ASSERT_TRUE(startFtpCopyRegister(p, signature).ok()); }},
        {"an FTP copy kept",
         [&](const HistoryPlace& p) { ASSERT_TRUE(registerFtpCopy(p, signature, "ABC123456780000001211").ok()); }},
        {"a reprint", [&](const HistoryPlace& p) { (void)readFtpCopyRegister(p, serial); }},
        {"a backup", [&](const HistoryPlace& p) { EXPECT_TRUE(ftpCopyRegisterFile(p, serial)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        testing::TempDir history, app;
        const HistoryPlace place{history.path(), ftpCopyRegisterFolder(app.path())};
        history.write(ftpCopyRegisterName(serial), old);
        history.write("ABC123456780000000512", "FTP COPY");
        c.use(place);
        EXPECT_EQ(listFiles(history.path(), "*"), std::vector<std::string>{"ABC123456780000000512"});
        EXPECT_TRUE(ReadWholeFile(app / "FtpCopies" / ftpCopyRegisterName(serial)).starts_with(old));
        const FtpCopyRegister read = readFtpCopyRegister(place, serial);
        EXPECT_EQ(read.from, "00000003");
        ASSERT_FALSE(read.names.empty());
        EXPECT_EQ(read.names[0], "ABC123456780000000512");
        EXPECT_EQ(lastHistoryCopy(place, serial, "")->index, 12) << "read as an FTP copy of position 12";
    }
}

TEST_F(ReprintTest, OffLineTheSerialNumberComesFromSerialNum) {
    drv.StatBox = "Off-Line";
    drv.OutPrnNet_ = path("out.prn");
    ASSERT_TRUE(writeFile(app / "Serial.Num", "XYZ00000042\r\n").ok());
    keep("00000009", "00", "OTHER DEVICE\r\n", "QR", "XYZ00000042");
    prompter.answer(Answer::Ok);
    EXPECT_EQ(reprint("last"), ReprintOutcome::Printed);
    EXPECT_TRUE(out("out.prn").starts_with("OTHER DEVICE\r\n"));
}

TEST_F(ReprintTest, ACommandLineAsksNothingAndFailsWithoutASerialNumber) {
    flags.CommandLine = "1 x 0 out.prn 0 last";
    drv.Pri_ = path("out.prn");
    auto noDevice = deps();
    noDevice.box = [] { return static_cast<IBox*>(nullptr); };
    std::string reference = "last";
    EXPECT_EQ(ReprintInvC_(noDevice, reference), ReprintOutcome::Failed);
    EXPECT_EQ(result(), answer(-18, "Η Επανεκτύπωση απέτυχε !"));
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(ReprintTest, APrinterGetsTheUpperCasedEntryItsFontAndTheQrPicture) {
    flags.CommandLine = "1 x 0 winr,pos 0 last";
    drv.Pri_ = "winr,pos";
    const std::string s = keep("00000003", "", "ON PAPER\r\n", "");
    auto withPicture = deps();
    withPicture.qrPicture = [](const std::string& qr) { return fs::path(qr.empty() ? "empty.bmp" : "qr.bmp"); };
    std::string reference = "last";
    EXPECT_EQ(ReprintInvC_(withPicture, reference), ReprintOutcome::Printed);
    ASSERT_FALSE(printOut.calls.empty());
    // The output part upper-cased; the pieces after it (a background picture's path) as given.
    EXPECT_EQ(printOut.calls.front().entry, "WINR,pos");
    EXPECT_EQ(printOut.font, "Courier New Greek 10");
    EXPECT_EQ(printOut.calls.back().picture, fs::path("empty.bmp"));  // the stored QR data is empty
    EXPECT_EQ(printOut.printed(), "ON PAPER\r\n" + s);                // a printer gets no QR text lines
}

}  // namespace
}  // namespace quon
