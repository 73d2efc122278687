// Command mode as a point-of-sale program meets it: the real QuonDriver
// started as a child process in a current folder of its own, with no display
// and nobody to answer, the emulator program as the device over TCP, and the
// result files read byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/codec.h"
#include "common/device/box_settings.h"
#include "common/device/ibox.h"
#include "common/file_lock.h"
#include "common/number_text.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/command/command_driver.h"
#include "driver/greek/greek437g.h"
#include "support/emulator_process.h"
#include "support/fifo_writer_on_call.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::CommandDriver;
using testing::DriverRun;
using testing::EmulatorProcess;
using testing::FifoWriterOnCall;
using testing::StartedDriver;
using testing::TempDir;

constexpr std::size_t kSignatureLength = 77;

std::string w(const char* utf8) { return utf8ToWin1253(utf8); }
std::string answer(long code, const std::string& text) { return printNumber(code) + "\r\n" + text + "\r\n"; }
std::vector<std::string> lines(const std::string& bytes) { return splitLines(bytes); }

// Looks every few milliseconds until `done`, for at most `limit` (a bound
// against a hang, not a measure).
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Reads a FIFO until its writer has come and gone.
std::string drainFifo(const fs::path& fifo) {
    std::string bytes;
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return bytes;
    (void)eventually([&] {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
        return n == 0 && !bytes.empty();  // no writer left, after one wrote
    });
    ::close(fd);
    return bytes;
}

class CommandMode : public ::testing::Test {
protected:
    explicit CommandMode(const std::string& programFolder = "program")
        : driver(programFolder), emulator({deviceDir.path(), false, true, ""}) {
        if (!emulator.start()) throw std::runtime_error(emulator.error());
        // Only "com1" reaches the device: a port of one digit must become it.
        driver.mapPorts("com1 = " + emulator.tcpDescription() + " timeout=3000 retries=2\r\n");
        // The legal signature files are kept (the tax settings of Param2.ini).
        driver.writeSetting("Param2.ini", "[taxEKeep]=True\r\n[taxConnect]=False\r\n");
    }

    // Runs a command line and checks that it ended on its own, quickly.
    DriverRun run(const std::vector<std::string>& args) {
        DriverRun r = driver.run(args);
        EXPECT_TRUE(r.finished) << "QuonDriver was still running: it waited for something";
        return r;
    }
    // Signs a document through the command line; its result-file lines.
    std::vector<std::string> sign(const std::string& document, const std::string& output = "out.prn") {
        driver.write("inv.txt", document);
        EXPECT_EQ(run({"1", "inv.txt", "0", output}).exitCode, 0);
        auto result = lines(driver.read("inv.Out"));
        EXPECT_EQ(result.size(), 3u);
        EXPECT_EQ(result.at(0), " 0 ");
        return result;
    }
    std::vector<std::string> historyOf(const std::string& serial) const {
        auto names = listFiles(driver.history(), serial + "*");
        for (const auto& b : listFiles(driver.history(), "B" + serial + "*")) names.push_back(b);
        return names;
    }
    std::size_t zFiles() const { return listFiles(driver.signatureFiles(), "*_c.txt").size(); }
    // The device's total signature counter.
    long long signatures() {
        run({"1", "sendcommand", "0", "0", "0", "a/"});
        return std::stoll(replyField(lines(driver.read("SendComm.Out")).at(1), 5));
    }
    // The error files of a document command: "Result" and the ".Out" file in
    // the program folder, and the ".Out" file where the caller reads it. Each
    // holds the number and the text (UTF-8 here).
    void expectErrorFiles(const std::string& outFile, int number, const std::vector<std::string>& texts) {
        for (const fs::path& file :
             {driver.program() / "Result", driver.program() / outFile, driver.work() / outFile}) {
            const auto error = lines(ReadWholeFile(file));
            ASSERT_EQ(error.size(), 2u) << file;
            EXPECT_EQ(error[0], std::to_string(number)) << file;
            for (const auto& text : texts)
                EXPECT_NE(win1253ToUtf8(error[1]).find(text), std::string::npos)
                    << file << ": " << win1253ToUtf8(error[1]);
        }
    }

    TempDir deviceDir;
    CommandDriver driver;
    EmulatorProcess emulator;
};

TEST_F(CommandMode, OneDigitPortIsCom1AndDeviceErrorsGoIntoTheAnswer) {
    run({"1", "sendcommand", "0", "0", "0", "a/"});
    auto reply = lines(driver.read("SendComm.Out"));
    ASSERT_EQ(reply.size(), 2u);
    EXPECT_EQ(reply[0], " 0 ");
    EXPECT_TRUE(reply[1].starts_with("a/0/OK/" + emulator.serial() + "/")) << reply[1];
    EXPECT_EQ(driver.read("Result"), driver.read("SendComm.Out"));

    // A busy device: its code and text, in DOS Greek because the code is not 0.
    emulator.control("busy 1");
    run({"1", "sendcommand", "0", "1", "0", "a/"});
    EXPECT_EQ(driver.read("SendComm.Out"), answer(14, winToDosGreek(w("Η ΕΑΦΔΣΣ είναι απασχολημένη"))))
        << win1253ToUtf8(driver.read("SendComm.Out"));
}

TEST_F(CommandMode, ZOfFiveItemsRunsWithoutAQuestionAndDeletesTheHistory) {
    sign("ACME\r\nTOTAL 1.00\r\n");
    ASSERT_EQ(historyOf(emulator.serial()).size(), 2u);

    run({"1", "makezreport", "0", "0", "0"});
    auto z = lines(driver.read("MakeZRep.Out"));
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0], " 0 ");
    EXPECT_EQ(driver.read("Result"), driver.read("MakeZRep.Out"));
    EXPECT_EQ(zFiles(), 1u);
    EXPECT_TRUE(historyOf(emulator.serial()).empty());
}

TEST_F(CommandMode, ZThatAsksIsCancelledWhenNobodyCanAnswerAndKeepsTheHistory) {
    sign("ACME\r\nTOTAL 1.00\r\n");
    const DriverRun r = run({"1", "makezreport", "0", "0", "2", "e"});
    // Nobody was there to cancel it: the code of a cancelled Z, a text that says why.
    EXPECT_EQ(driver.read("MakeZRep.Out"),
              answer(97, w("Ενέργεια Ακυρώθηκε: δεν υπάρχει οθόνη για την ερώτηση· το 'Ζ' δεν εκτελέστηκε (τρόπος 0 ή "
                           "1 χωρίς ερώτηση)")));
    EXPECT_EQ(zFiles(), 0u);
    EXPECT_EQ(historyOf(emulator.serial()).size(), 2u);
    // The count as the device sends it, as the menu's Z shows it.
    EXPECT_NE(r.errors.find("Έχουν Εκδοθεί : 0001 ΠΑΗΨΣ !"), std::string::npos) << r.errors;
}

TEST_F(CommandMode, ZDeletesTheBFilesEvenWhenTheirDocumentsAreGone) {
    sign("ACME\r\nTOTAL 1.00\r\n");
    const auto documents = listFiles(driver.history(), emulator.serial() + "*");
    ASSERT_EQ(documents.size(), 1u);
    fs::remove(driver.history() / documents[0]);
    ASSERT_EQ(historyOf(emulator.serial()).size(), 1u) << "only the B file is left";

    run({"1", "makezreport", "0", "0", "0"});
    EXPECT_EQ(lines(driver.read("MakeZRep.Out")).at(0), " 0 ");
    EXPECT_TRUE(historyOf(emulator.serial()).empty());
}

TEST_F(CommandMode, ZOfThreeItemsFailsOnTheMissingDosItemWithTheErrorFiles) {
    driver.write("MakeZRep.Out", answer(0, "an earlier run's answer"));
    const DriverRun r = run({"1", "makezreport", "0"});
    EXPECT_EQ(r.exitCode, 1);
    for (const fs::path& file :
         {driver.program() / "Result", driver.program() / "MakeZRep.Out", driver.work() / "MakeZRep.Out"}) {
        auto error = lines(ReadWholeFile(file));
        ASSERT_EQ(error.size(), 2u) << file;
        EXPECT_EQ(error[0], std::to_string(9)) << file;  // a number without blanks, never 0
        EXPECT_FALSE(error[1].empty());
    }
    EXPECT_EQ(zFiles(), 0u);
}

TEST_F(CommandMode, APathHoldingVerifysignChecksInsteadOfSigning) {
    fs::create_directories(driver.work() / "verifysign");
    driver.write("verifysign/inv.txt", "ACME\r\n");
    run({"1", "verifysign/inv.txt", "0", "out.prn"});
    EXPECT_EQ(lines(ReadWholeFile(driver.program() / "VerSign.Out")).at(0), "13");  // "out.prn" is no flag
    EXPECT_TRUE(fs::exists(driver.work() / "verifysign/inv.txt"));
    EXPECT_FALSE(fs::exists(driver.work() / "out.prn"));
    EXPECT_TRUE(listFiles(driver.signatureFiles(), "*_a.txt").empty());

    // The check itself, on a signed document and on a changed one.
    sign("ACME\r\nTOTAL 2.00\r\n");
    const auto signedFiles = listFiles(driver.signatureFiles(), "*_a.txt");
    ASSERT_EQ(signedFiles.size(), 1u);
    const fs::path a = driver.signatureFiles() / signedFiles[0];
    run({"1", "verifysign", "0", "1", "0", a.string()});
    EXPECT_EQ(driver.read("VerSign.Out"), answer(0, winToDosGreek(w("Υπογραφή Αρχείου Σωστή !"))));
    ASSERT_TRUE(appendFile(a, "x").ok());
    run({"1", "verifysign", "0", "0", "0", a.string()});
    EXPECT_EQ(driver.read("VerSign.Out"), answer(-16, w("Προσοχή !!! Υπογραφή Αρχείου Λανθασμένη !")));
}

// The operator's trace of the job: one line in the program folder's job log,
// the same on stderr (the journal's, under systemd).
TEST_F(CommandMode, ASignedDocumentLeavesOneLineInTheJobLog) {
    driver.write("inv.txt", "ACME SHOP\r\nTOTAL 3.10\r\n");
    const DriverRun r = run({"1", "inv.txt", "0", "out.prn"});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const std::string counter = lines(driver.read("inv.Out")).at(1).substr(46, 8);
    const auto logged = lines(ReadWholeFile(driver.program() / "QuonJobs.log"));
    ASSERT_EQ(logged.size(), 1u) << r.errors;
    const std::string entry = "command line | inv.txt | 0 | " + counter;
    EXPECT_TRUE(logged[0].ends_with(" | " + entry)) << logged[0];
    EXPECT_NE(r.errors.find("]: " + entry + "\n"), std::string::npos) << r.errors;
}

TEST_F(CommandMode, FourItemDocumentCommandSignsOncePrintsAndAnswersUnderItsName) {
    const std::string head = "ACME SHOP\r\nTOTAL 12.40";
    const std::string rest = " !  \r\n\r\n";
    const auto result = sign(head + rest);
    const std::string& signature = result[1];
    const std::string& qr = result[2];
    ASSERT_EQ(signature.size(), kSignatureLength);
    EXPECT_EQ(signature.substr(46, 8), "00000001");  // signed exactly once
    EXPECT_EQ(signature.substr(66), emulator.serial());
    EXPECT_FALSE(qr.empty());
    EXPECT_EQ(driver.read("Result"), driver.read("inv.Out"));

    // After the last printed character: the signature, the QR lines, the rest.
    EXPECT_EQ(driver.read("out.prn"), head + "\r\n" + signature + "\r\n" + qr + "\r\n\r\n" + rest + "\r");
    EXPECT_FALSE(fs::exists(driver.work() / "inv.txt"));
    const std::string copy = emulator.serial() + "00000001";  // no suffix: a command line's document
    EXPECT_EQ(ReadWholeFile(driver.history() / copy), head + rest);
    EXPECT_EQ(ReadWholeFile(driver.history() / ("B" + copy)), signature + "\r\n" + qr + "\r\n");
}

TEST_F(CommandMode, DocumentMarkersAreFilledByteForByte) {
    const std::string placeholder = "$" + std::string(75, '*') + "$";
    const std::string label =
        "\x91\xAC\xA3\x99\xA6\xA2\xA6\xA9\x9C\xA0\xA8\xE1\x20\x91\xE3\xA3\x98\xA4\xA9\x9E\xAA\x3A";
    const auto result = sign("SHOP\r\n" + placeholder + "\r\n" + label + "\r\nEND\r\n");
    const std::string& s = result[1];
    // Without Param.ini the control codes are 0: the placeholder takes the
    // signature unframed, the DOS label its own frame 15 ... 18; nothing is inserted.
    EXPECT_EQ(driver.read("out.prn"), "SHOP\r\n" + s + "\r\n\x0F" + label + " " + s + "\x12\r\nEND\r\n\r");
}

TEST_F(CommandMode, DocumentCommandWithItsOwnResultFileLeavesResultAlone) {
    driver.write("Result", "earlier\r\n");
    driver.write("inv.txt", "ACME\r\n");
    run({"1", "inv.txt;answer.txt", "0", "out.prn", "0"});
    auto answerLines = lines(driver.read("answer.txt"));
    ASSERT_EQ(answerLines.size(), 3u);
    EXPECT_EQ(answerLines[0], " 0 ");
    EXPECT_EQ(driver.read("inv.Out"), driver.read("answer.txt"));
    EXPECT_EQ(driver.read("Result"), "earlier\r\n");
}

TEST_F(CommandMode, SevenItemReprintFramesWithTheAppendedItem) {
    const auto signedResult = sign("ACME\r\nTOTAL 3.00\r\n");
    const std::string& s = signedResult[1];
    const std::string& qr = signedResult[2];

    run({"1", "x", "0", "again.prn", "0", s.substr(46, 8), "2"});
    EXPECT_EQ(driver.read("RePrint.Out"), answer(0, w("Επανεκτύπωση ΟΚ ")));
    EXPECT_EQ(driver.read("Result"), driver.read("RePrint.Out"));
    // Start character 2 (item 6), end character 1 (the appended item).
    EXPECT_EQ(driver.read("again.prn"), "ACME\r\nTOTAL 3.00\r\n\x02" + s + "\x01\r\n\x02" + qr + "\x01\r\n\r\n\r");

    run({"1", "x", "1", "lpt0", "0", "last"});
    EXPECT_EQ(driver.read("RePrint.Out"), answer(-18, winToDosGreek(w("Η Επανεκτύπωση απέτυχε !"))));
    run({"1", "x", "0", "unknown.prn", "0", "99999999"});
    EXPECT_EQ(driver.read("RePrint.Out"), answer(-18, w("Η Επανεκτύπωση απέτυχε !")));
    EXPECT_FALSE(fs::exists(driver.work() / "unknown.prn"));
}

// The upper-cased output only chooses the route: a file is opened as the
// caller spelled it, and only an output holding "win" goes through the
// printer output (a name beginning with "wir" or "wip" is a plain file).
TEST_F(CommandMode, OutputsAreOpenedAsTheCallerSpelledThem) {
    fs::create_directories(driver.work() / "edwin");
    struct Case {
        std::string output;
        std::string file;  // in the current folder
        bool raw;          // written raw (QR lines, a closing CR), not through PrintOut
    };
    const Case cases[] = {
        {"WINout.txt", "WINout.txt", false},  {(driver.work() / "edwin" / "out.txt").string(), "edwin/out.txt", false},
        {"wipe.txt", "wipe.txt", true},       {"wiring.prn", "wiring.prn", true},
        {"wirtest.prn", "wirtest.prn", true},
    };
    const std::string document = "ACME\r\nTOTAL 1.00\r\n";
    for (const Case& c : cases) {
        const auto result = sign(document, c.output);
        const std::string& s = result.at(1);
        EXPECT_EQ(driver.read(c.file), c.raw ? document + s + "\r\n" + result.at(2) + "\r\n\r\n\r" : document + s)
            << c.output;
    }
    EXPECT_FALSE(fs::exists(driver.work() / "WINOUT.TXT"));
    EXPECT_FALSE(fs::exists(driver.work() / "EDWIN"));

    // A reprint likewise; an output it cannot write is a failed reprint.
    const std::string counter = sign(document).at(1).substr(46, 8);
    run({"1", "x", "0", "WINagain.prn", "0", counter, "0"});
    EXPECT_EQ(driver.read("RePrint.Out"), answer(0, w("Επανεκτύπωση ΟΚ ")));
    EXPECT_NE(driver.read("WINagain.prn").find(document), std::string::npos);
    EXPECT_FALSE(fs::exists(driver.work() / "WINAGAIN.PRN"));
    run({"1", "x", "0", (driver.work() / "edwin" / "missing" / "again.prn").string(), "0", counter, "0"});
    EXPECT_EQ(driver.read("RePrint.Out"), answer(-18, w("Η Επανεκτύπωση απέτυχε !")));
}

// A print that fails is told, not dropped in silence.
// Signed but not printed: the answer stands (sent again, the document would
// be signed twice), the exit code and the job log tell the paper is missing.
TEST_F(CommandMode, ADocumentThatCannotBePrintedIsReported) {
    const std::string output = (driver.work() / "edwin" / "missing" / "out.txt").string();
    driver.write("inv.txt", "ACME\r\n");
    const DriverRun r = run({"1", "inv.txt", "0", output});
    EXPECT_EQ(lines(driver.read("inv.Out")).at(0), " 0 ");
    EXPECT_EQ(r.exitCode, 2) << r.errors;
    EXPECT_NE(r.errors.find("Λάθος : 1"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(output), std::string::npos) << r.errors;
    const auto logged = lines(ReadWholeFile(driver.program() / "QuonJobs.log"));
    ASSERT_EQ(logged.size(), 1u) << r.errors;
    EXPECT_NE(logged[0].find("command line | inv.txt | 0 | "), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(output), std::string::npos) << logged[0];
}

// "-c", "-s" and "-h" inside a path are no switches: the line is a document
// command, signed and answered; taken for a switch line it answered nothing
// and the caller's QuonDriver stayed as a resident driver.
TEST_F(CommandMode, APathHoldingASwitchIsStillADocumentCommand) {
    fs::create_directories(driver.work() / "pos-sales-copies");
    driver.write("pos-sales-copies/inv.txt", "ACME\r\nTOTAL 1.00\r\n");
    const DriverRun r = run({"1", (driver.work() / "pos-sales-copies" / "inv.txt").string(), "0", "out.prn", "0"});
    ASSERT_TRUE(r.finished) << r.errors;
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    const auto answer = lines(driver.read("inv.Out"));
    ASSERT_EQ(answer.size(), 3u) << driver.read("inv.Out");
    EXPECT_EQ(answer[0], " 0 ");
    EXPECT_EQ(answer[1].size(), kSignatureLength);
}

TEST_F(CommandMode, SendCommand2WritesIntoItsFolderAndLeavesResultAlone) {
    driver.write("Result", "earlier\r\n");
    fs::create_directories(driver.work() / "answers");
    run({"1", "sendcommand2|" + (driver.work() / "answers/").string(), "0", "0", "0", "a/"});
    auto reply = lines(ReadWholeFile(driver.work() / "answers/SendComm.Out"));
    ASSERT_EQ(reply.size(), 2u);
    EXPECT_EQ(reply[0], " 0 ");
    EXPECT_TRUE(reply[1].starts_with("a/0/OK/")) << reply[1];
    EXPECT_EQ(driver.read("Result"), "earlier\r\n");
    EXPECT_FALSE(fs::exists(driver.work() / "SendComm.Out"));
}

TEST_F(CommandMode, CreateBackupFilesAnswersForBothArchives) {
    sign("ACME\r\nTOTAL 4.00\r\n");
    const fs::path backup = driver.work() / "backup/";
    fs::create_directories(backup);  // a caller's folder is there (a missing one is told)
    run({"1", "createbackupfiles", "1", "0", "0", "0", backup.string()});
    EXPECT_EQ(driver.read("BackUp.Out"), "0,0\r\n,\r\n");
    EXPECT_EQ(listFiles(backup, "*.Zip").size(), 2u);
}

// A folder is a folder with or without its final "/"; one that is not there
// is an error answer, with nothing written anywhere.
TEST_F(CommandMode, ABackupFolderIsAFolderWithOrWithoutItsSlashAndAMissingOneIsTold) {
    sign("ACME\r\nTOTAL 4.00\r\n");
    const fs::path backup = driver.work() / "backup";
    fs::create_directories(backup);
    run({"1", "createbackupfiles", "1", "0", "0", "0", backup.string()});
    EXPECT_EQ(driver.read("BackUp.Out"), "0,0\r\n,\r\n");
    EXPECT_EQ(listFiles(backup, "*.Zip").size(), 2u);
    EXPECT_TRUE(listFiles(driver.work(), "backup*.Zip").empty()) << "nothing beside the folder";

    const fs::path missing = driver.work() / "nowhere";
    const DriverRun r = run({"1", "createbackupfiles", "1", "0", "0", "0", missing.string()});
    const auto answer = lines(driver.read("BackUp.Out"));
    ASSERT_EQ(answer.size(), 2u) << r.errors;
    EXPECT_EQ(answer[0], "10,10");
    EXPECT_NE(win1253ToUtf8(answer[1]).find(missing.string()), std::string::npos) << win1253ToUtf8(answer[1]);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(listFiles(driver.work(), "nowhere*").empty());
}

// With sending on, a move after the Z takes the documents' files but leaves
// the day's tax files, not yet sent, for the upload; they are in the archive
// all the same.
TEST_F(CommandMode, AMoveBackupAfterTheZLeavesTheTaxFilesWaitingToBeSent) {
    driver.writeSetting("Param2.ini",
                        "[taxEKeep]=True\r\n[taxConnect]=True\r\n[webServer]=http://127.0.0.1:9/\r\n"
                        "[QR Server]=http://127.0.0.1:9/\r\n");
    sign("ACME\r\nTOTAL 4.00\r\n");
    run({"1", "makezreport", "0", "0", "0"});
    ASSERT_EQ(lines(driver.read("MakeZRep.Out")).at(0), " 0 ");
    auto taxFiles = listFiles(driver.signatureFiles(), "*_c.txt");
    taxFiles.push_back(listFiles(driver.signatureFiles(), "*_e.txt").at(0));
    std::sort(taxFiles.begin(), taxFiles.end());
    ASSERT_EQ(taxFiles.size(), 2u);

    const fs::path backup = driver.work() / "backup/";
    fs::create_directories(backup);
    run({"1", "createbackupfiles", "1", "0", "0", "1", backup.string()});
    // The Z has already cleaned the history: only archive A has files.
    EXPECT_TRUE(driver.read("BackUp.Out").starts_with("0,")) << driver.read("BackUp.Out");
    auto left = listFiles(driver.signatureFiles(), emulator.serial() + "*");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, taxFiles);
    std::vector<std::string> archives = listFiles(backup, "*.Zip");
    std::erase_if(archives, [](const std::string& name) { return name.ends_with("History.Zip"); });
    ASSERT_EQ(archives.size(), 1u);
    std::string entries;
    if (FILE* pipe = ::popen(("unzip -Z1 '" + (backup / archives[0]).string() + "'").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) entries.append(buffer, n);
        ::pclose(pipe);
    }
    EXPECT_EQ(lines(entries).size(), 4u) << entries;
    for (const auto& name : taxFiles) EXPECT_NE(entries.find(name), std::string::npos) << name;
}

// An answer that cannot be written is found out before the document is
// signed: the caller gets the error files with the system's own reason, and
// its document waits, unsigned, to be sent again.
TEST_F(CommandMode, AnAnswerThatCannotBeWrittenIsRefusedBeforeSigning) {
    struct Case {
        const char* what;
        std::string item;                    // the document item, with its result file
        std::optional<std::uint64_t> limit;  // files cannot grow beyond it
        int cause;                           // errno of the failure
    };
    const Case cases[] = {
        {"a missing folder", "inv.txt;missing/answer.txt", std::nullopt, ENOENT},
        {"a full disk", "inv.txt", 2048, EFBIG},
    };
    for (const Case& c : cases) {
        driver.write("inv.txt", "ACME\r\nTOTAL 1.00\r\n");
        driver.limitFileSize(c.limit);
        const DriverRun r = run({"1", c.item, "0", "out.prn"});
        driver.limitFileSize(std::nullopt);
        EXPECT_EQ(r.exitCode, 1) << c.what;
        expectErrorFiles("inv.Out", 75, {"Δεν υπογράφηκε τίποτα", std::strerror(c.cause)});
        EXPECT_TRUE(fs::exists(driver.work() / "inv.txt")) << c.what;
        EXPECT_FALSE(fs::exists(driver.work() / "out.prn")) << c.what;
    }
    EXPECT_EQ(signatures(), 0);
}

// Only a regular file is a document: anything else gets the error files at
// once, and is never opened for reading.
TEST_F(CommandMode, OnlyARegularFileIsADocument) {
    fs::create_directories(driver.work() / "folder.txt");
    FifoWriterOnCall fifo(driver.work() / "fifo.txt");
    struct Case {
        std::string item;
        std::string outFile;
        std::string kind;
    };
    const Case cases[] = {
        {"folder.txt", "folder.Out", "φάκελος"},
        {"fifo.txt", "fifo.Out", "FIFO"},
        {"/dev/null", "null.Out", "συσκευή"},
    };
    for (const Case& c : cases) {
        driver.write("Result", "an earlier run's answer\r\n");
        const DriverRun r = run({"1", c.item, "0", "out.prn"});
        EXPECT_EQ(r.exitCode, 1) << c.item;
        expectErrorFiles(c.outFile, 53, {"δεν είναι αρχείο παραστατικού (" + c.kind + ")"});
        EXPECT_EQ(driver.read("Result"), ReadWholeFile(driver.program() / "Result")) << "never an earlier answer";
    }
    EXPECT_FALSE(fifo.wasOpened());
    EXPECT_FALSE(fs::exists(driver.work() / "out.prn"));
    EXPECT_EQ(signatures(), 0);
}

// Point-of-sale programs start a command line for each document, several at
// once in the same folder. All share "Result": each removes it, signs, writes
// it and copies it to its own ".Out". Every caller reads its own document's
// answer, never another's and never none (75, "Result: No such file").
TEST_F(CommandMode, CallersStartedTogetherInOneFolderEachReadTheirOwnAnswer) {
    constexpr int kCallers = 12;
    auto document = [](int i) {
        return "RECEIPT r" + std::to_string(i) + "\r\nTOTAL " + std::to_string(i) + ".00\r\n";
    };
    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < kCallers; ++i) {
        driver.write("r" + std::to_string(i) + ".txt", document(i));
        commands.push_back({"1", "r" + std::to_string(i) + ".txt", "0", "o.prn", "0"});
    }
    const std::vector<DriverRun> runs = driver.runTogether(commands);

    std::set<std::string> counters;
    for (int i = 0; i < kCallers; ++i) {
        const std::string name = "r" + std::to_string(i);
        EXPECT_TRUE(runs[i].finished) << name;
        EXPECT_EQ(runs[i].exitCode, 0) << name << ": " << runs[i].errors;
        const auto answer = lines(driver.read(name + ".Out"));
        ASSERT_EQ(answer.size(), 3u) << name << ": " << win1253ToUtf8(driver.read(name + ".Out"));
        ASSERT_EQ(answer[0], " 0 ") << name << ": " << win1253ToUtf8(answer[1]);
        ASSERT_EQ(answer[1].size(), kSignatureLength) << name;
        // The device's copy under this answer's counter is this caller's document.
        const std::string counter = answer[1].substr(46, 8);
        EXPECT_EQ(ReadWholeFile(driver.history() / (emulator.serial() + counter)), document(i))
            << name << " was answered with the signature of another document";
        counters.insert(counter);
    }
    EXPECT_EQ(counters.size(), static_cast<std::size_t>(kCallers));
    EXPECT_EQ(signatures(), kCallers);
}

// A caller that comes while another is between writing "Result" and copying
// it to its own file (held there by its printout, a FIFO nobody reads yet)
// waits for it to end: neither takes the other's answer.
TEST_F(CommandMode, ACallerComingBetweenAnotherCallersAnswerAndItsCopyWaitsForIt) {
    const fs::path fifo = driver.work() / "held.prn";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::map<std::string, std::string> documents{{"a", "RECEIPT A\r\nTOTAL 1.00\r\n"},
                                                       {"b", "RECEIPT B\r\nTOTAL 2.00\r\n"}};
    for (const auto& [name, text] : documents) driver.write(name + ".txt", text);

    StartedDriver first = driver.start({"1", "a.txt", "0", "held.prn", "0"});
    ASSERT_TRUE(eventually([&] { return lines(driver.read("Result")).size() == 3; })) << first.errors();
    StartedDriver second = driver.start({"1", "b.txt", "0", "b.prn", "0"});
    // It waits for its turn (or, were nothing shared, has answered already).
    ASSERT_TRUE(eventually([&] { return second.ended() || second.errors().find("αναμονή") != std::string::npos; }))
        << second.errors();
    EXPECT_NE(drainFifo(fifo).find("RECEIPT A"), std::string::npos);
    EXPECT_EQ(first.wait().exitCode, 0) << first.errors();
    EXPECT_EQ(second.wait().exitCode, 0) << second.errors();

    for (const auto& [name, text] : documents) {
        const auto answer = lines(driver.read(name + ".Out"));
        ASSERT_EQ(answer.size(), 3u) << name << ": " << win1253ToUtf8(driver.read(name + ".Out"));
        ASSERT_EQ(answer[0], " 0 ") << name << ": " << win1253ToUtf8(answer[1]);
        ASSERT_EQ(answer[1].size(), kSignatureLength) << name;
        EXPECT_EQ(ReadWholeFile(driver.history() / (emulator.serial() + answer[1].substr(46, 8))), text)
            << name << " was answered with the signature of another document";
    }
}

// A caller that cannot have the folder's answer files within the wait does
// nothing, and its own file says so with a number of its own; the shared
// "Result" stays its holder's.
TEST_F(CommandMode, ACallerThatCannotHaveTheAnswerFilesSignsNothingAndIsTold) {
    driver.write("Result", "the holder's answer\r\n");
    driver.write("inv.txt", "ACME\r\nTOTAL 1.00\r\n");
    driver.addEnvironment("QUON_ANSWER_WAIT_SECONDS=1");
    {
        auto held = FileLock::acquire(driver.work() / ".Result.lock", std::chrono::milliseconds(0));
        ASSERT_TRUE(held.ok()) << held.error();
        const DriverRun r = run({"1", "inv.txt", "0", "out.prn", "0"});
        EXPECT_EQ(r.exitCode, 1);
        const auto answer = lines(driver.read("inv.Out"));
        ASSERT_EQ(answer.size(), 2u) << win1253ToUtf8(driver.read("inv.Out"));
        EXPECT_EQ(answer[0], "55");
        EXPECT_TRUE(win1253ToUtf8(answer[1]).starts_with("Δεν υπογράφηκε τίποτα")) << win1253ToUtf8(answer[1]);
        EXPECT_EQ(driver.read("Result"), "the holder's answer\r\n");
        EXPECT_TRUE(fs::exists(driver.work() / "inv.txt"));
        EXPECT_FALSE(fs::exists(driver.work() / "out.prn"));
    }
    EXPECT_EQ(signatures(), 0);
}

TEST_F(CommandMode, ADocumentOverTheDevicesLimitIsAnsweredAtOnceAndKept) {
    const fs::path big = driver.write("big.txt", "");
    fs::resize_file(big, kMaxDocumentBytes + 1);  // sparse: the disk holds next to nothing
    const DriverRun r = run({"1", "big.txt", "0", "out.prn"});
    EXPECT_EQ(r.exitCode, 0);
    const auto answerLines = lines(driver.read("big.Out"));
    ASSERT_EQ(answerLines.size(), 3u);
    EXPECT_EQ(answerLines[0], "-10 ");
    EXPECT_NE(win1253ToUtf8(answerLines[1]).find("πολύ μεγάλο για υπογραφή"), std::string::npos);
    EXPECT_TRUE(fs::exists(big));
    EXPECT_FALSE(fs::exists(driver.work() / "out.prn"));
    EXPECT_EQ(signatures(), 0);
}

// The program folder's name in Greek: converting line 2 to DOS Greek would
// change its bytes, so an unchanged line shows it never was converted.
class CommandModeGreekFolder : public CommandMode {
protected:
    CommandModeGreekFolder() : CommandMode("Οδηγός") {}
};

TEST_F(CommandModeGreekFolder, GetDllPathInCapitalsGivesBothPathsNeverConverted) {
    run({"1", "GETDLLPATH", "0", "1", "0"});
    const std::string program = driver.program().string();
    EXPECT_EQ(driver.read("GetDll.Out"), answer(0, program + "\r\n" + program + "/SignFiles/$/"));
    EXPECT_EQ(driver.read("Result"), driver.read("GetDll.Out"));
}

TEST(CommandModeWithoutComponent, EndsBeforeAnyOperationAndWritesNothing) {
    CommandDriver driver;
    std::filesystem::remove(driver.program() / "libquondll_webupdate.so");
    const DriverRun r = driver.run({"1", "getdllpath", "0", "0", "0"});
    EXPECT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.errors.find("Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll"), std::string::npos) << r.errors;
    EXPECT_TRUE(listFiles(driver.work(), "*").empty());
    EXPECT_FALSE(fs::exists(driver.program() / "Result"));
}

}  // namespace
}  // namespace quon
