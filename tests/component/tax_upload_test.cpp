/*
 * Tests uploading a device's Z files with their E files to a tax server. The server is a Python
 * child on loopback that saves each request into a numbered folder, so the tests can read back
 * bodies, headers and form fields. The TaxFiles fixture writes two Zs of one serial with their E
 * files, a document file, and a Z of another serial. The uploader must send each Z in its own
 * request with only its E files, and keep a ledger of what it sent. It must set aside Zs refused
 * for good and end a round at the first answer meaning later or not a tax server. Further tests
 * cover repeat keys, two uploaders at once, a signature header from a stored key, and how answers
 * are judged.
 */
#include "component/tax_upload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "common/text_file.h"
#include "component/http_post.h"
#include "component/key_store.h"
#include "support/child_process.h"
#include "support/forked_child.h"
#include "support/temp_dir.h"

namespace quon::component {
namespace {
namespace fs = std::filesystem;
using quon::testing::ChildProcess;
using quon::testing::ForkedChild;
using quon::testing::TempDir;

// The tax server of the tests: tests/support/tax_receiver.py on loopback.
class Receiver {
public:
    Receiver(const fs::path& folder, int status, const std::string& answer, std::vector<std::string> options = {})
        : process_(arguments(folder, status, answer, std::move(options))), folder_(folder) {
        // Once listening, the child prints "port N" as its first line. The URL is built from N and
        // stays empty if that line never comes, which tests check before using it.
        auto line = process_.readLine();
        if (line && line->rfind("port ", 0) == 0) url_ = "http://127.0.0.1:" + line->substr(5) + "/upload";
    }
    const std::string& url() const { return url_; }
    // Requests are numbered from 1. requests() counts consecutive folders up to the first missing
    // one.
    fs::path request(int n) const { return folder_ / std::to_string(n); }
    int requests() const {
        int n = 0;
        while (fs::exists(request(n + 1))) ++n;
        return n;
    }
    // The keys the server took as new, and the repeats it recognised.
    std::vector<std::string> received() const { return splitLines(ReadWholeFile(folder_ / "received.txt")); }
    std::vector<std::string> repeats() const { return splitLines(ReadWholeFile(folder_ / "duplicates.txt")); }

private:
    static std::vector<std::string> arguments(const fs::path& folder, int status, const std::string& answer,
                                              std::vector<std::string> options) {
        // Extra options such as --refuse or --delay are appended unchanged after the fixed
        // arguments.
        std::vector<std::string> args{"python3",  QUON_TAX_RECEIVER,      "--folder", folder.string(),
                                      "--status", std::to_string(status), "--answer", answer};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    ChildProcess process_;
    fs::path folder_;
    std::string url_;
};

struct TaxFiles : ::testing::Test {
    // keys is built from folder.keyFolder(), and folder from dir. Members initialise in
    // declaration order, which puts dir and folder before keys.
    TaxFiles() : folder(dir.path()), keys(folder.keyFolder()) {
        fs::path sig = folder.signatureFolder();
        fs::create_directories(sig);
        // E and A names are serial, date, Z number and day counter; Z names are serial, date, time
        // and Z number. Z 7 of 241205 has E files 1 and 2, and Z 8 of 241206 has E file 1. The _a
        // file and the XYZ serial's Z must never be sent.
        files = {
            {"ABC1234567824120500070001_e.txt",
             "ABC12345678;2412050901;00000001;0001;173;1.00;0.00;0.00;0.00;0.00;0.24;0.00;0.00;0.00;1.24\r\n"},
            {"ABC1234567824120500070002_e.txt",
             "ABC12345678;2412050902;00000002;0002;173;2.00;0.00;0.00;0.00;0.00;0.48;0.00;0.00;0.00;2.48\r\n"},
            {"ABC1234567824120500070002_a.txt", "the document itself stays home\r\n"},
            {"ABC1234567824120523000007_c.txt", "Z 7\r\n"},
            {"ABC1234567824120600080001_e.txt",
             "ABC12345678;2412060901;00000003;0001;Τ;3.00;0.00;0.00;0.00;0.00;0.72;0.00;0.00;0.00;3.72\r\n"},
            {"ABC1234567824120623000008_c.txt", "Z 8\r\n"},
            {"XYZ0000000124120523000007_c.txt", "another device\r\n"},
        };
        for (const auto& [name, bytes] : files) EXPECT_TRUE(writeFile(sig / name, bytes));
    }
    // Returns the fixture bytes for a name, or an empty string when the name is not among them.
    std::string bytesOf(const std::string& name) {
        for (const auto& [n, b] : files)
            if (n == name) return b;
        return {};
    }
    TempDir dir;
    TempDir server;
    ComponentFolder folder;
    KeyStore keys;
    std::vector<std::pair<std::string, std::string>> files;
};

TEST_F(TaxFiles, EveryPendingZGoesWithItsEFilesAndIsSentOnce) {
    Receiver receiver(server.path(), 200, "15\r\n");
    ASSERT_FALSE(receiver.url().empty());
    TaxUploader uploader(folder, keys, 5000);
    // Only this serial's Zs 7 and 8 are pending. The other serial's Z is not counted.
    EXPECT_EQ(uploader.pendingZFiles("ABC12345678").size(), 2u);

    UploadOutcome outcome = uploader.send("ABC12345678", receiver.url(), false);
    // A 200 answer of "15\r\n" sets the interval to 15 minutes. sent lists five files: the two Zs
    // and three E files.
    EXPECT_EQ(outcome.code, kUploadSent) << outcome.detail;
    EXPECT_EQ(outcome.intervalMinutes, 15);
    EXPECT_EQ(outcome.sent.size(), 5u);

    // One request per Z, each file byte for byte.
    for (const char* name :
         {"ABC1234567824120523000007_c.txt", "ABC1234567824120500070001_e.txt", "ABC1234567824120500070002_e.txt"})
        EXPECT_EQ(ReadWholeFile(receiver.request(1) / name), bytesOf(name)) << name;
    for (const char* name : {"ABC1234567824120623000008_c.txt", "ABC1234567824120600080001_e.txt"})
        EXPECT_EQ(ReadWholeFile(receiver.request(2) / name), bytesOf(name)) << name;
    EXPECT_FALSE(fs::exists(receiver.request(1) / "ABC1234567824120500070002_a.txt"));
    EXPECT_FALSE(fs::exists(receiver.request(1) / "XYZ0000000124120523000007_c.txt"));
    // fields.txt starts with the serial, the Z number without padding, then a key beginning with
    // the serial and 0007.
    EXPECT_EQ(
        ReadWholeFile(receiver.request(1) / "fields.txt").rfind("serial=ABC12345678\nz=7\nkey=ABC12345678-0007-", 0),
        0u);

    // Both Zs are now in the ledger, so a further send reports nothing pending and makes no
    // request.
    EXPECT_TRUE(uploader.pendingZFiles("ABC12345678").empty());
    EXPECT_EQ(uploader.send("ABC12345678", receiver.url(), false).code, kUploadNothingPending);
    EXPECT_FALSE(fs::exists(receiver.request(3))) << "nothing is sent twice";

    // With nothing pending a contact still learns the interval.
    UploadOutcome idle = uploader.send("ABC12345678", receiver.url(), true);
    EXPECT_TRUE(idle.succeeded());
    EXPECT_EQ(idle.intervalMinutes, 15);
    EXPECT_EQ(ReadWholeFile(receiver.request(3) / "fields.txt"), "serial=ABC12345678\n");
}

TEST_F(TaxFiles, AnAnswerThatSaysLaterOrIsNoTaxServersKeepsEveryFileAndEndsTheRound) {
    struct Case {
        int status;
        const char* answer;
        std::int16_t code;
    };
    // Each case gets its own receiver folder. Every case ends the round after one request, so Z 8
    // is never tried and both Zs stay pending.
    const Case cases[] = {
        {503, "busy", kUploadRefused},
        {429, "15", kUploadRefused},
        {404, "no such page", kUploadRefused},  // a wrong address refuses no file
        {403, "who are you", kUploadRefused},
        {200, "<html><body>Welcome to the portal</body></html>", kUploadNotTaxServer},
        {302, "", kUploadNotTaxServer},
    };
    for (const Case& c : cases) {
        TempDir received;
        Receiver receiver(received.path(), c.status, c.answer);
        UploadOutcome outcome = TaxUploader(folder, keys, 5000).send("ABC12345678", receiver.url(), false);
        EXPECT_EQ(outcome.code, c.code) << c.status << " " << c.answer;
        EXPECT_FALSE(outcome.succeeded());
        EXPECT_EQ(receiver.requests(), 1) << "the round ends at the first such answer: " << c.status;
        EXPECT_EQ(TaxUploader(folder, keys).pendingZFiles("ABC12345678").size(), 2u) << c.status;
    }
    TaxUploader uploader(folder, keys, 2000);
    // Nothing listens on loopback port 1, so the connection fails. A blank address counts as no
    // server, and a file URL is unreachable.
    EXPECT_EQ(uploader.send("ABC12345678", "http://127.0.0.1:1/upload", false).code, kUploadUnreachable);
    EXPECT_EQ(uploader.send("ABC12345678", "  ", false).code, kUploadNoServer);
    EXPECT_EQ(uploader.send("ABC12345678", "file:///etc/passwd", false).code, kUploadUnreachable)
        << "only http and https are spoken";
    EXPECT_EQ(uploader.pendingZFiles("ABC12345678").size(), 2u);
}

TEST_F(TaxFiles, AZRefusedForGoodIsSetAsideWithTheAnswerAndTheNextOneStillGoes) {
    // --refuse 7 makes the server answer 422 for Z 7 alone. The round goes on past this refusal
    // for good, so Z 8 and its E file are still sent.
    Receiver receiver(server.path(), 200, "15", {"--refuse", "7"});
    TaxUploader uploader(folder, keys, 5000);
    UploadOutcome outcome = uploader.send("ABC12345678", receiver.url(), false);
    EXPECT_EQ(outcome.code, kUploadSent) << outcome.detail;
    ASSERT_EQ(outcome.refused.size(), 1u);
    EXPECT_EQ(outcome.refused[0].zFile, "ABC1234567824120523000007_c.txt");
    EXPECT_EQ(outcome.refused[0].status, 422);
    EXPECT_EQ(outcome.sent,
              (std::vector<std::string>{"ABC1234567824120623000008_c.txt", "ABC1234567824120600080001_e.txt"}));
    EXPECT_EQ(outcome.intervalMinutes, 15);

    // Set aside with what the server said; not offered again.
    const fs::path answer = folder.uploadFolder() / "Refused" / "ABC1234567824120523000007_c.txt.answer";
    // The answer file starts with "HTTP 422" and CR LF. While it exists, Z 7 is left out of
    // pendingZFiles and listed by setAsideNames.
    EXPECT_EQ(ReadWholeFile(answer).rfind("HTTP 422\r\n", 0), 0u) << ReadWholeFile(answer);
    EXPECT_TRUE(uploader.pendingZFiles("ABC12345678").empty());
    EXPECT_EQ(uploader.setAsideNames("ABC12345678"), (std::vector<std::string>{"ABC1234567824120523000007_c.txt"}));
    EXPECT_EQ(uploader.send("ABC12345678", receiver.url(), false).code, kUploadNothingPending);
    // Two requests in all, for Z 7 and Z 8; the later send makes none.
    EXPECT_EQ(receiver.requests(), 2);

    // Once the cause is put right, deleting the answer sends the Z again.
    fs::remove(answer);
    EXPECT_EQ(uploader.pendingZFiles("ABC12345678"), (std::vector<std::string>{"ABC1234567824120523000007_c.txt"}));
}

TEST_F(TaxFiles, EachZCarriesAKeyThatNamesItForGoodSoARepeatIsRecognised) {
    Receiver receiver(server.path(), 200, "15");
    TaxUploader uploader(folder, keys, 5000);
    ASSERT_EQ(uploader.send("ABC12345678", receiver.url(), false).code, kUploadSent);
    // The key is built from the serial, the Z number and the names and bytes of that Z's files. It
    // is the serial, the four-digit Z and 64 more characters.
    const std::string key = uploadKey(
        "ABC12345678", 7,
        {{"ABC1234567824120523000007_c.txt", bytesOf("ABC1234567824120523000007_c.txt")},
         {"ABC1234567824120500070001_e.txt", bytesOf("ABC1234567824120500070001_e.txt")},
         {"ABC1234567824120500070002_e.txt", bytesOf("ABC1234567824120500070002_e.txt")}});
    EXPECT_EQ(key.rfind("ABC12345678-0007-", 0), 0u);
    EXPECT_EQ(key.size(), std::string("ABC12345678-0007-").size() + 64);
    // The same key travels in the Idempotency-Key header and as a form field.
    EXPECT_NE(ReadWholeFile(receiver.request(1) / "headers.txt").find("Idempotency-Key: " + key), std::string::npos);
    EXPECT_NE(ReadWholeFile(receiver.request(1) / "fields.txt").find("key=" + key), std::string::npos);
    ASSERT_EQ(receiver.received().size(), 2u);

    // Killed after the server took the files, before the ledger was written:
    // the repeat carries the same keys, the server says it has them, and
    // that counts as sent.
    fs::remove(folder.uploadFolder() / "abc12345678.sent");
    UploadOutcome repeat = uploader.send("ABC12345678", receiver.url(), false);
    EXPECT_EQ(repeat.code, kUploadSent) << repeat.detail;
    EXPECT_TRUE(uploader.pendingZFiles("ABC12345678").empty());
    EXPECT_EQ(receiver.received().size(), 2u) << "each Z is at the server once";
    EXPECT_EQ(receiver.repeats().size(), 2u);
}

TEST_F(TaxFiles, TwoUploadersAtOnceSendEachZOnce) {
    // A slow server keeps the first uploader inside its round while the
    // second one starts.
    Receiver receiver(server.path(), 200, "15", {"--delay", "1"});
    auto uploadInChild = [&] {
        // Each forked child builds its own KeyStore on the same folder. Two requests in total and
        // a ledger naming both Zs show that each Z went once, whichever child sent it.
        return std::make_unique<ForkedChild>([&](ForkedChild&) {
            KeyStore childKeys(folder.keyFolder());
            UploadOutcome outcome = TaxUploader(folder, childKeys, 10000, std::chrono::seconds(10))
                                        .send("ABC12345678", receiver.url(), false);
            return outcome.succeeded() ? 0 : 1;
        });
    };
    auto first = uploadInChild();
    auto second = uploadInChild();
    EXPECT_EQ(first->wait(), 0);
    EXPECT_EQ(second->wait(), 0);
    EXPECT_EQ(receiver.requests(), 2) << "one request per Z, whoever sent it";
    EXPECT_EQ(TaxUploader(folder, keys).sentNames("ABC12345678"),
              (std::vector<std::string>{"ABC1234567824120523000007_c.txt", "ABC1234567824120623000008_c.txt"}));
}

TEST_F(TaxFiles, TheKeyProvesTheBodyWithoutTravelling) {
    ASSERT_TRUE(keys.store("ABC12345678", "s3cret-key"));
    // The key file must give no permission bits to others. The folder must have the setgid bit and
    // likewise none for others.
    struct stat info {};
    ASSERT_EQ(::stat((folder.keyFolder() / "abc12345678.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0007, 0u) << "the shop's group only";
    ASSERT_EQ(::stat(folder.keyFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 02007, 02000u) << "setgid, the shop's group only";
    EXPECT_EQ(keys.load("ABC12345678"), "s3cret-key");

    Receiver receiver(server.path(), 200, "15");
    UploadOutcome outcome = TaxUploader(folder, keys, 5000).send("ABC12345678", receiver.url(), false);
    ASSERT_EQ(outcome.code, kUploadSent);
    std::string body = ReadWholeFile(receiver.request(1) / "body.bin");
    std::string headers = ReadWholeFile(receiver.request(1) / "headers.txt");
    // The header carries HMAC-SHA256 over the exact body bytes under the stored key. The key text
    // itself appears in neither the body nor the headers.
    EXPECT_NE(headers.find("X-Quon-Signature: hmac-sha256=" + hmacSha256Hex("s3cret-key", body)), std::string::npos);
    EXPECT_EQ(body.find("s3cret-key"), std::string::npos);
    EXPECT_EQ(headers.find("s3cret-key"), std::string::npos);
}

// As the guides tell it: deleting Keys/<serial>.key removes the key, and the
// uploads go on without its proof.
TEST_F(TaxFiles, ADeletedKeyFileRemovesTheKey) {
    ASSERT_TRUE(keys.store("ABC12345678", "s3cret-key"));
    // The key file is the serial in lower case with ".key". Once it is removed, load returns
    // nullopt and the upload goes without the signature header.
    fs::remove(folder.dir() / "Keys" / "abc12345678.key");
    EXPECT_EQ(keys.load("ABC12345678"), std::nullopt);

    Receiver receiver(server.path(), 200, "15");
    UploadOutcome outcome = TaxUploader(folder, keys, 5000).send("ABC12345678", receiver.url(), false);
    ASSERT_EQ(outcome.code, kUploadSent) << outcome.detail;
    EXPECT_EQ(ReadWholeFile(receiver.request(1) / "headers.txt").find("X-Quon-Signature"), std::string::npos);
}

TEST(KeyStore, HmacSha256MatchesTheStandardVector) {
    // RFC 4231, test case 2.
    EXPECT_EQ(hmacSha256Hex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(TaxUpload, WhatTheServersAnswersMean) {
    struct Case {
        long status;
        const char* body;
        TaxVerdict verdict;
        int minutes;
    };
    // Answers are judged as follows. For a 200 or 201, a leading number gives the minutes,
    // allowing spaces, a UTF-8 BOM and trailing text, and 100000 is capped at kMaxIntervalMinutes.
    // A 200 with no number, a negative number or HTML means not a tax server, and so do 301 and
    // 302. A 409 means already received. 5xx, 408, 429, 401 and 404 mean try later, while 400 and
    // 422 are refusals.
    const Case cases[] = {
        {200, "15\r\n", TaxVerdict::Received, 15},
        {201, " 7 \nthanks", TaxVerdict::Received, 7},
        {200,
         "\xEF\xBB\xBF"
         "30",
         TaxVerdict::Received, 30},
        {200, "0", TaxVerdict::Received, 0},
        {200, "100000", TaxVerdict::Received, kMaxIntervalMinutes},
        {200, "<!DOCTYPE html><html>", TaxVerdict::NotTaxServer, kDefaultIntervalMinutes},
        {200, "", TaxVerdict::NotTaxServer, kDefaultIntervalMinutes},
        {200, "-5", TaxVerdict::NotTaxServer, kDefaultIntervalMinutes},
        {200, "\x01\x02garbage", TaxVerdict::NotTaxServer, kDefaultIntervalMinutes},
        {409, "20", TaxVerdict::AlreadyReceived, 20},
        {409, "already have it", TaxVerdict::AlreadyReceived, kDefaultIntervalMinutes},
        {301, "", TaxVerdict::NotTaxServer, kDefaultIntervalMinutes},
        {500, "", TaxVerdict::TryLater, kDefaultIntervalMinutes},
        {503, "5", TaxVerdict::TryLater, 5},
        {408, "", TaxVerdict::TryLater, kDefaultIntervalMinutes},
        {429, "", TaxVerdict::TryLater, kDefaultIntervalMinutes},
        {401, "", TaxVerdict::TryLater, kDefaultIntervalMinutes},
        {404, "", TaxVerdict::TryLater, kDefaultIntervalMinutes},
        {400, "bad Z", TaxVerdict::Refused, kDefaultIntervalMinutes},
        {422, "totals differ", TaxVerdict::Refused, kDefaultIntervalMinutes},
    };
    for (const Case& c : cases) {
        TaxAnswer answer = judgeTaxAnswer(c.status, c.body);
        EXPECT_EQ(answer.verdict, c.verdict) << c.status << " " << c.body;
        EXPECT_EQ(answer.minutes, c.minutes) << c.status << " " << c.body;
    }
    // The summary is the status followed by the body's first line only; text after the CR LF is
    // dropped.
    EXPECT_EQ(judgeTaxAnswer(422, "Λάθος σύνολα\r\nmore").summary, "HTTP 422: Λάθος σύνολα");
}

TEST(TaxUpload, AnAddressWithoutSchemeIsHttps) {
    // Surrounding spaces are trimmed and https is added when no scheme is given. An existing
    // scheme is kept as written, capitals included.
    EXPECT_EQ(withScheme(" tax.example.gr/upload "), "https://tax.example.gr/upload");
    EXPECT_EQ(withScheme("HTTP://127.0.0.1:8080/"), "HTTP://127.0.0.1:8080/");
}

}  // namespace
}  // namespace quon::component
