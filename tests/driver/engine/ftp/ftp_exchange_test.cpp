// FTP sources against a real FTP server on loopback and the device component
// with its emulated device: a fetched document signed and answered on its
// server, or spooled; what stays where when the server cannot be reached or
// the file is not there; a document fetched again before its deletion is not
// issued twice; a file still being written is not taken; the document is
// deleted before its answer goes back; Greek names on servers with and
// without UTF-8.
//
// The polls run on a clock of the test's own: a file is taken at a second
// look a second after the first, and poll() makes both.

#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/job_log.h"
#include "driver/engine/ftp/ftp_spooler.h"
#include "driver/engine/ftp/ftp_texts.h"
#include "driver/engine/jobs/engine_fixture.h"
#include "driver/engine/jobs/signing_job.h"
#include "driver/engine/pickup/spooler.h"
#include "driver/greek/greek437g.h"
#include "support/file_size_limit.h"
#include "support/ftp_server.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;

constexpr const char* kDocument = "ΤΙΜΟΛΟΓΙΟ 17\r\nΚαφές      2 x 2,50   5,00\r\nΣΥΝΟΛΟ                5,00\r\n";

class FtpExchangeTest : public EngineTest {
protected:
    FtpExchangeTest() {
        fs::create_directories(served.path() / "in");
        drv.FtpUse_ = true;
        drv.FtpInterval_ = 0;
        useSource(server->account());
    }

    void useSource(const FtpAccount& account, const std::string& file = "invoice.txt") {
        drv.FileIn = "FTP:" + account.server + "|" + account.user + "|" + account.password + "|in|" + file + "|" +
                     (work / file).string();
    }
    fs::path remote(const std::string& name) const { return served.path() / "in" / name; }
    void putRemote(const std::string& name, const std::string& bytes) const { writeBytes(remote(name), bytes); }
    static void writeBytes(const fs::path& path, const std::string& bytes) {
        ASSERT_TRUE(replaceFile(path, bytes).ok());
    }
    // One poll, a second after the one before, run to its end.
    void pollOnce() {
        pollTime.second += 1;
        if (pollTime.second == 60) {
            pollTime.second = 0;
            ++pollTime.minute;
        }
        pollClock.set(pollTime);
        spooler->pollRemoteSources();
        spooler->finishPoll();
    }
    // Two polls a second apart: a file lying still on the server is looked
    // at, then taken.
    void poll() {
        pollOnce();
        pollOnce();
    }
    // History copies (not their "B" signature files) holding `text`.
    int copiesHolding(const std::string& text) {
        int count = 0;
        const fs::path history = historyFolder();
        for (const std::string& name : listFiles(history, "*")) {
            if (name.starts_with("B") && fs::exists(history / name.substr(1))) continue;
            count += ReadWholeFile(history / name).find(text) != std::string::npos;
        }
        return count;
    }
    int boxesSaying(const std::string& text) const {
        int count = 0;
        for (const ShownBox& shown : prompter.shown()) count += shown.text == text;
        return count;
    }

    LocalTime pollTime{2026, 12, 13, 10, 0, 0, 0};
    FixedClock pollClock{pollTime};
    TempDir served;
    std::unique_ptr<FtpServer> server = std::make_unique<FtpServer>(served.path());
    std::unique_ptr<IFtpClient> client = makeCurlFtpClient({});
    std::unique_ptr<FtpSpooler> spooler = std::make_unique<FtpSpooler>(*engine, engineDeps(pollClock), *client);
};

TEST_F(FtpExchangeTest, FetchedDocumentIsSignedAndAnsweredOnItsServer) {
    const std::string document = utf8ToWin1253(kDocument);
    putRemote("invoice.txt", document);
    const long long before = totalCounter();
    poll();

    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
    EXPECT_FALSE(fs::exists(work / "invoice.txt"));  // printed, then deleted
    EXPECT_NE(output().find(document), std::string::npos);
    const std::string answer = result();
    EXPECT_TRUE(answer.starts_with(" 0 \r\n")) << answer;
    EXPECT_EQ(ReadWholeFile(work / "invoice.Out"), answer);
    EXPECT_EQ(ReadWholeFile(remote("invoice.Out")), answer);
    EXPECT_EQ(ReadWholeFile(remote("Result")), answer);

    // The stages in the order they came, the signing's own in between: the
    // document is deleted before its answer goes back.
    const std::vector<std::string> expected = {
        ftp_text::kOpening,
        std::string(ftp_text::kOpening) + ftp_text::kOpenOk,
        ftp_text::kAccess + server->address(),
        ftp_text::kConnected,
        ftp_text::kReading,
        ftp_text::kCopying,
        ftp_text::kDeleting,
        ftp_text::kWriting,
        ftp_text::kSent,
    };
    std::size_t next = 0;
    for (const std::string& stage : view.stages)
        if (next < expected.size() && stage == expected[next]) ++next;
    EXPECT_EQ(next, expected.size()) << "missing: " << (next < expected.size() ? expected[next] : "");
    for (const ShownBox& shown : prompter.shown()) EXPECT_NE(shown.text, ftp_text::kSendFailed);
}

// The job log names the server's file the document came from, never the password.
TEST_F(FtpExchangeTest, ASignedDocumentsLogLineNamesItsSourceOnTheServer) {
    putRemote("invoice.txt", utf8ToWin1253(kDocument));
    poll();
    const auto logged = splitLines(ReadWholeFile(programDir / kJobLogName));
    ASSERT_EQ(logged.size(), 1u);
    const std::string counter = splitLines(result()).at(1).substr(46, 8);
    const FtpAccount account = server->account();
    EXPECT_TRUE(logged[0].ends_with(" | FTP ftp://" + account.user + "@" + account.server + "/in/invoice.txt" +
                                    " | invoice.txt | 0 | " + counter + "; " + signing_text::kEmulatedDeviceLogged))
        << logged[0];
    EXPECT_EQ(logged[0].find(account.password), std::string::npos);
}

TEST_F(FtpExchangeTest, NothingMovesWhenTheFileOrTheServerIsNotThere) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* stage;
        bool remoteStays;
    };
    const Case cases[] = {
        {"absent", [&] {}, ftp_text::kNotFound, false},
        {"empty", [&] { putRemote("invoice.txt", ""); }, ftp_text::kNotFound, true},
        {"wrong password",
         [&] {
             putRemote("invoice.txt", "DOC\r\n");
             FtpAccount wrong = server->account();
             wrong.password = "not-the-password";
             useSource(wrong);
         },
         ftp_text::kConnectFailed, true},
        {"server down",
         [&] {
             putRemote("invoice.txt", "DOC\r\n");
             server->stop();
         },
         ftp_text::kConnectFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(remote("invoice.txt"), ec);
        if (!server->running()) server->start();
        useSource(server->account());
        c.arrange();
        view.stages.clear();
        const long long before = totalCounter();
        poll();
        EXPECT_EQ(totalCounter(), before);
        EXPECT_TRUE(view.saw(c.stage));
        EXPECT_EQ(fs::exists(remote("invoice.txt")), c.remoteStays);
        EXPECT_TRUE(spooled().empty());
        EXPECT_FALSE(fs::exists(work / "invoice.txt"));
        EXPECT_FALSE(fs::exists(work / "invoice.Out"));
        for (const std::string& stage : view.stages) EXPECT_EQ(stage.find("not-the-password"), std::string::npos);
    }
}

TEST_F(FtpExchangeTest, WithoutAnswersTheDocumentGoesToTheSpoolFolder) {
    drv.FtpUse_ = false;
    const std::string document = "PLAIN DOCUMENT\r\n";
    putRemote("invoice.txt", document);
    poll();
    const std::vector<std::string> jobs = spooled();
    ASSERT_EQ(jobs.size(), 1u);
    // serial, the time as the job code, the printer index, the length in bytes
    EXPECT_TRUE(jobs[0].starts_with(drv.SerialNumber_)) << jobs[0];
    EXPECT_EQ(jobs[0].substr(17), "00" + std::to_string(document.size()));
    EXPECT_EQ(ReadWholeFile(spoolFolder(drive.path()) / jobs[0]), document);
    EXPECT_EQ(ReadWholeFile(work / "invoice.txt"), document);  // the fetched file stays where it was saved
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
    EXPECT_FALSE(fs::exists(remote("invoice.Out")));
}

TEST_F(FtpExchangeTest, IncomingFilesConvertedToDosGreekAreConvertedWhereTheyAreSaved) {
    drv.FtpUse_ = false;
    drv.Cnv2437_ = true;
    const std::string document = utf8ToWin1253("ΑΠΟΔΕΙΞΗ άλφα\r\n");
    putRemote("invoice.txt", document);
    poll();
    const std::vector<std::string> jobs = spooled();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(ReadWholeFile(spoolFolder(drive.path()) / jobs[0]), winToDosGreek(document));
    EXPECT_EQ(ReadWholeFile(work / "invoice.txt"), winToDosGreek(document));
}

TEST_F(FtpExchangeTest, SplitDocumentsAreNumberedThroughoutThePoll) {
    drv.FtpUse_ = false;
    drv.TxtSeperator_ = "12";  // form feed
    putRemote("a.txt", "A1\r\n\fA2\r\n\f");
    putRemote("b.txt", "B1\r\n\fB2\r\n");
    const FtpAccount a = server->account();
    drv.FileIn = "FTP:" + a.server + "|" + a.user + "|" + a.password + "|in|a.txt|" + (work / "a.txt").string() +
                 ";ftp:" + a.server + "|" + a.user + "|" + a.password + "|in|b.txt|" + (work / "b.txt").string();
    poll();
    std::vector<std::string> jobs = spooled();
    ASSERT_EQ(jobs.size(), 4u);
    std::vector<std::string> contents, pieces;
    for (const std::string& job : jobs) {
        contents.push_back(ReadWholeFile(spoolFolder(drive.path()) / job));
        pieces.push_back(job.substr(19));
    }
    // One output for two sources: both print on the first, index 00.
    EXPECT_EQ(pieces, (std::vector<std::string>{"00001", "00002", "00003", "00004"}));
    EXPECT_EQ(contents, (std::vector<std::string>{"A1\r\n", "A2\r\n", "B1\r\n", "B2\r\n"}));
}

TEST_F(FtpExchangeTest, OutOfOrderTheDocumentIsSpooledAndAnswered99) {
    drv.InactiveBox_ = "ABC12345678";
    putRemote("invoice.txt", "DOCUMENT\r\n");
    const long long before = totalCounter();
    poll();
    EXPECT_EQ(totalCounter(), before);
    EXPECT_EQ(spooled().size(), 1u);
    const std::string answer = " 99 \r\n" + utf8ToWin1253(ftp_text::kOutOfOrderAnswer) + "\r\n";
    EXPECT_EQ(ReadWholeFile(remote("invoice.Out")), answer);
    EXPECT_EQ(ReadWholeFile(remote("Result")), answer);
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
}

TEST_F(FtpExchangeTest, DocumentFetchedAgainBeforeItsDeletionIsNotSignedTwice) {
    // The server keeps the file, as after a refused deletion or a driver
    // stopped between the signing and the deletion.
    server->restart({.refuseDelete = true});
    putRemote("invoice.txt", "ONCE ONLY\r\n");
    const long long before = totalCounter();
    poll();
    ASSERT_EQ(totalCounter(), before + 1);
    ASSERT_TRUE(fs::exists(remote("invoice.txt")));
    // No answer while the document is still there: its program would take
    // the name for its next document.
    EXPECT_FALSE(fs::exists(remote("invoice.Out")));

    poll();  // recognised: no second signature
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_FALSE(fs::exists(remote("invoice.Out")));

    server->restart({});  // deletions allowed again: deleted, then answered
    poll();
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
    const std::string answer = ReadWholeFile(remote("invoice.Out"));
    EXPECT_TRUE(answer.starts_with(" 0 \r\n")) << answer;
    EXPECT_EQ(answer, result());

    // The same bytes sent again later are a new document.
    putRemote("invoice.txt", "ONCE ONLY\r\n");
    poll();
    EXPECT_EQ(totalCounter(), before + 2);
}

TEST_F(FtpExchangeTest, SameBytesWrittenAgainAfterTheDeletionAreANewDocument) {
    // The driver stopped after the server deleted the document and before it
    // forgot it: its record is still there when the same bytes come again.
    server->restart({.refuseDelete = true});
    putRemote("invoice.txt", "SAME BYTES\r\n");
    const long long before = totalCounter();
    poll();
    ASSERT_EQ(totalCounter(), before + 1);
    fs::remove(remote("invoice.txt"));
    server->restart({});

    putRemote("invoice.txt", "SAME BYTES\r\n");
    fs::last_write_time(remote("invoice.txt"), fs::last_write_time(remote("invoice.txt")) + std::chrono::minutes(1));
    poll();
    EXPECT_EQ(totalCounter(), before + 2);
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
}

TEST_F(FtpExchangeTest, AFullDiskLeavesTheDocumentOnTheServerAndNothingHalfWritten) {
    drv.FtpUse_ = false;
    const std::string document = "FULL DISK " + std::string(20000, 'x') + "\r\n";
    putRemote("invoice.txt", document);
    const int child = runWithFileSizeLimit(4096, [&] {
        poll();
        return true;
    });
    ASSERT_EQ(child, 1);
    EXPECT_EQ(ReadWholeFile(remote("invoice.txt")), document);
    EXPECT_TRUE(spooled().empty());
    EXPECT_TRUE(listFiles(work.path(), "*invoice*").empty()) << "nothing half-fetched is left";

    poll();  // room again: fetched and spooled whole
    ASSERT_EQ(spooled().size(), 1u);
    EXPECT_EQ(ReadWholeFile(spoolFolder(drive.path()) / spooled()[0]), document);
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
}

TEST_F(FtpExchangeTest, AnswerThatCannotBeSentIsSaidOncePerOutageAndSentWhenItCan) {
    putRemote("invoice.txt", "DOC\r\n");
    drv.SupressError_ = false;
    // The answer cannot be written where the document came from.
    fs::create_directory(remote("invoice.Out"));
    poll();
    const long long after = totalCounter();
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));  // deleted first
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown().back().text, ftp_text::kSendFailed);
    EXPECT_EQ(prompter.shown().back().title, "Μύνημα ΕΑΦΔΣΣ");

    // Every poll tries again; the box is not shown again.
    for (int i = 0; i < 4; ++i) poll();
    EXPECT_EQ(boxesSaying(ftp_text::kSendFailed), 1);

    fs::remove(remote("invoice.Out"));
    poll();
    EXPECT_EQ(totalCounter(), after);
    EXPECT_EQ(ReadWholeFile(remote("invoice.Out")), result());
    EXPECT_TRUE(result().starts_with(" 0 \r\n")) << result();

    // A later outage is told again, once.
    putRemote("invoice.txt", "NEXT\r\n");
    fs::remove(remote("invoice.Out"));
    fs::create_directory(remote("invoice.Out"));
    for (int i = 0; i < 3; ++i) poll();
    EXPECT_EQ(totalCounter(), after + 1);
    EXPECT_EQ(boxesSaying(ftp_text::kSendFailed), 2);
}

// A till uploading slowly: the server's file grows while the driver polls.
// Nothing is signed until it has stayed the same for a second; then the whole
// document is, once.
TEST_F(FtpExchangeTest, AFileStillBeingWrittenIsTakenOnlyOnceItIsWhole) {
    const std::vector<std::string> pieces = {"INVOICE 88\r\n", "Coffee      2 x 2,50   5,00\r\n",
                                             "Tea         1 x 2,00   2,00\r\n", "TOTAL                  7,00\r\n"};
    const long long before = totalCounter();
    std::string written;
    for (const std::string& piece : pieces) {
        written += piece;
        putRemote("invoice.txt", written);
        pollOnce();
        EXPECT_EQ(totalCounter(), before) << "taken with " << written.size() << " bytes";
    }
    pollOnce();  // a second later, unchanged: whole
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_EQ(copiesHolding(written), 1);
    EXPECT_EQ(copiesHolding(pieces[0]), 1) << "a fragment was signed";
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
}

// The file grows while it is fetched: what arrived is not the size the
// lookup gave a moment before, or the file is no longer that size. It is
// still being written, and is taken at a later look, whole.
TEST_F(FtpExchangeTest, BytesThatDoNotMatchTheSizeTheServerGaveAreNotTaken) {
    server->restart({.growOnFirstFetch = "SECOND HALF\r\n"});
    putRemote("invoice.txt", "FIRST HALF\r\n");
    const long long before = totalCounter();
    poll();
    EXPECT_EQ(totalCounter(), before);
    EXPECT_TRUE(fs::exists(remote("invoice.txt")));
    EXPECT_TRUE(listFiles(work.path(), "*invoice*").empty()) << "nothing of it is kept";

    poll();
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_EQ(copiesHolding("FIRST HALF\r\nSECOND HALF\r\n"), 1);
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
}

// The server stands for a till that writes its next document under the same
// name the moment its answer arrives: each is signed once, none is deleted
// unsigned.
TEST_F(FtpExchangeTest, ATillWritingItsNextDocumentOnSeeingTheAnswerLosesNone) {
    TempDir waiting;
    for (int i = 2; i <= 4; ++i) waiting.write(std::to_string(i), "DOCUMENT " + std::to_string(i) + "\r\n");
    server->restart({.handOver = waiting.path()});
    putRemote("invoice.txt", "DOCUMENT 1\r\n");
    const long long before = totalCounter();
    for (int i = 0; i < 8 && totalCounter() < before + 4; ++i) poll();
    EXPECT_EQ(totalCounter(), before + 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(copiesHolding("DOCUMENT " + std::to_string(i) + "\r\n"), 1) << i;
    EXPECT_TRUE(listFiles(waiting.path(), "*").empty());
    poll();
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
    EXPECT_EQ(ReadWholeFile(remote("invoice.Out")), result());
}

// FTP0: the fetched copy stays where it was saved. A local source watching
// that folder does not send it to the device again; a document dropped
// there is taken as ever.
TEST_F(FtpExchangeTest, AFetchedCopyInAWatchedFolderIsNotTakenAgain) {
    drv.FtpUse_ = false;
    const FtpAccount a = server->account();
    drv.FileIn = (work / "*.txt").string() + ";FTP:" + a.server + "|" + a.user + "|" + a.password + "|in|invoice.txt|" +
                 (work / "invoice.txt").string();
    putRemote("invoice.txt", "FROM THE SERVER\r\n");
    poll();
    ASSERT_EQ(spooled().size(), 1u);
    ASSERT_EQ(ReadWholeFile(work / "invoice.txt"), "FROM THE SERVER\r\n");

    const SpoolerDeps pickup{drv, pollClock, runner, drive.path()};
    EXPECT_TRUE(Spooler(pickup).empty());
    EXPECT_EQ(spooled().size(), 1u);
    writeBytes(work / "local.txt", "DROPPED LOCALLY\r\n");
    EXPECT_EQ(Spooler(pickup).size(), 1u);
    EXPECT_EQ(spooled().size(), 2u);
    // The same name written anew by a local program is a new document.
    writeBytes(work / "invoice.txt", "WRITTEN LOCALLY\r\n");
    EXPECT_EQ(Spooler(pickup).size(), 1u);
}

// What a driver stopped in the middle of a fetch left beside the local path
// (the fetched file, its DOS Greek copy, the client's part file) is cleared
// before the source's first poll: a source watching that folder never sends
// a piece of a document to the device.
TEST_F(FtpExchangeTest, LeftoversOfAFetchCutShortAreCleared) {
    const std::vector<std::string> leftovers = {".invoice.txt.ftp", ".invoice.txt.ftp.dos",
                                                "..invoice.txt.ftp.4711.0.part"};
    for (const std::string& name : leftovers) work.write(name, "INVOICE 1\r\nCoff");
    work.write("other.txt", "NOT OURS\r\n");
    pollOnce();
    EXPECT_EQ(listFiles(work.path(), "*"), std::vector<std::string>{"other.txt"});
}

// A Greek name as Param.ini holds it (Windows-1253) reaches a server that
// announces UTF8 in UTF-8, and one that does not as it is; the answer's
// name likewise.
TEST_F(FtpExchangeTest, GreekNamesReachTheServerAsItSpellsThem) {
    struct Case {
        const char* what;
        bool legacy;
        std::string onServer;  // how the server's file system spells the names
    };
    const std::string name = utf8ToWin1253("τιμολόγιο");
    const Case cases[] = {{"UTF-8", false, "τιμολόγιο"}, {"no UTF-8", true, name}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->restart({.legacyNames = c.legacy});
        useSource(server->account(), name + ".txt");
        putRemote(c.onServer + ".txt", "GREEK NAME\r\n");
        const long long before = totalCounter();
        poll();
        EXPECT_EQ(totalCounter(), before + 1);
        EXPECT_FALSE(fs::exists(remote(c.onServer + ".txt")));
        EXPECT_EQ(ReadWholeFile(remote(c.onServer + ".Out")), result());
        EXPECT_EQ(listFiles(served.path() / "in", "*.Out").size(), 1u);
        fs::remove(remote(c.onServer + ".Out"));
    }
}

TEST_F(FtpExchangeTest, LargeFileIsSpooledByteForByte) {
    drv.FtpUse_ = false;
    std::string document;
    document.reserve(50u * 1024 * 1024 + 4096);
    for (unsigned i = 0; document.size() < 50u * 1024 * 1024 + 1000; ++i)
        document += "LINE " + std::to_string(i) + " \xC1\xC2\xC3 " +
                    std::string(i % 97, static_cast<char>(0x80 + i % 128)) + "\r\n";
    putRemote("invoice.txt", document);
    poll();
    const std::vector<std::string> jobs = spooled();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].substr(19), std::to_string(document.size()));
    EXPECT_TRUE(ReadWholeFile(spoolFolder(drive.path()) / jobs[0]) == document);
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
}

TEST_F(FtpExchangeTest, StalledTransferEndsAndTheDocumentIsFetchedAtALaterPoll) {
    FtpOptions quick;
    quick.stallTimeout = std::chrono::seconds(2);
    client = makeCurlFtpClient(quick);
    spooler = std::make_unique<FtpSpooler>(*engine, engineDeps(pollClock), *client);
    server->restart({.stallAfterBytes = 1000});
    const std::string document = "STALLED " + std::string(5000, 'x') + "\r\n";
    putRemote("invoice.txt", document);
    const long long before = totalCounter();
    poll();  // returns: the stall ends the transfer
    EXPECT_EQ(totalCounter(), before);
    EXPECT_TRUE(fs::exists(remote("invoice.txt")));
    EXPECT_FALSE(fs::exists(work / "invoice.txt"));
    EXPECT_EQ(listFiles(work.path(), ".*").size(), 0u) << "a half-fetched file was left behind";

    server->restart({});
    poll();
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
    EXPECT_TRUE(ReadWholeFile(remote("invoice.Out")).starts_with(" 0 \r\n"));
}

}  // namespace
}  // namespace quon::testing
