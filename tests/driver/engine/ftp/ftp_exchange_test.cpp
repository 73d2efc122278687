// FTP sources against a real FTP server on loopback and the device component
// with its emulated device: a fetched document signed and answered on its
// server, or spooled; what stays where when the server cannot be reached or
// the file is not there; a document fetched again before its deletion is not
// issued twice.

#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/job_log.h"
#include "driver/engine/ftp/ftp_spooler.h"
#include "driver/engine/ftp/ftp_texts.h"
#include "driver/engine/jobs/engine_fixture.h"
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
    void poll() { spooler->pollRemoteSources(); }

    TempDir served;
    std::unique_ptr<FtpServer> server = std::make_unique<FtpServer>(served.path());
    std::unique_ptr<IFtpClient> client = makeCurlFtpClient({});
    std::unique_ptr<FtpSpooler> spooler = std::make_unique<FtpSpooler>(*engine, engineDeps(clock), *client);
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

    // The stages in the order they came, the signing's own in between.
    const std::vector<std::string> expected = {
        ftp_text::kOpening,
        std::string(ftp_text::kOpening) + ftp_text::kOpenOk,
        ftp_text::kAccess + server->address(),
        ftp_text::kConnected,
        ftp_text::kReading,
        ftp_text::kCopying,
        ftp_text::kWriting,
        ftp_text::kSent,
        ftp_text::kDeleting,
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
                                    " | invoice.txt | 0 | " + counter))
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
    const std::string answer = ReadWholeFile(remote("invoice.Out"));
    fs::remove(remote("invoice.Out"));
    ASSERT_TRUE(fs::exists(remote("invoice.txt")));

    poll();  // recognised: the answer again, no second signature
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_EQ(ReadWholeFile(remote("invoice.Out")), answer);

    server->restart({});  // deletions allowed again
    poll();
    EXPECT_EQ(totalCounter(), before + 1);
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));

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

TEST_F(FtpExchangeTest, AnswerThatCannotBeSentIsSaidAndSentAtTheNextPoll) {
    putRemote("invoice.txt", "DOC\r\n");
    drv.SupressError_ = false;
    // The answer cannot be written where the document came from.
    fs::create_directory(remote("invoice.Out"));
    poll();
    fs::remove(remote("invoice.Out"));
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown().back().text, ftp_text::kSendFailed);
    EXPECT_EQ(prompter.shown().back().title, "Μύνημα ΕΑΦΔΣΣ");
    EXPECT_TRUE(fs::exists(remote("invoice.txt")));
    const long long after = totalCounter();

    poll();
    EXPECT_EQ(totalCounter(), after);
    EXPECT_TRUE(fs::exists(remote("invoice.Out")));
    EXPECT_FALSE(fs::exists(remote("invoice.txt")));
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
    spooler = std::make_unique<FtpSpooler>(*engine, engineDeps(clock), *client);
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
