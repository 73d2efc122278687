#include "component/tax_upload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "common/text_file.h"
#include "component/http_post.h"
#include "component/key_store.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace quon::component {
namespace {
namespace fs = std::filesystem;
using quon::testing::ChildProcess;
using quon::testing::TempDir;

// The tax server of the tests: tests/support/tax_receiver.py on loopback.
class Receiver {
public:
    Receiver(const fs::path& folder, int status, const std::string& answer)
        : process_({"python3", QUON_TAX_RECEIVER, "--folder", folder.string(), "--status", std::to_string(status),
                    "--answer", answer}),
          folder_(folder) {
        auto line = process_.readLine();
        if (line && line->rfind("port ", 0) == 0) url_ = "http://127.0.0.1:" + line->substr(5) + "/upload";
    }
    const std::string& url() const { return url_; }
    fs::path request(int n) const { return folder_ / std::to_string(n); }

private:
    ChildProcess process_;
    fs::path folder_;
    std::string url_;
};

struct TaxFiles : ::testing::Test {
    TaxFiles() : folder(dir.path()), keys(folder.keyFolder()) {
        fs::path sig = folder.signatureFolder();
        fs::create_directories(sig);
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
    EXPECT_EQ(uploader.pendingZFiles("ABC12345678").size(), 2u);

    UploadOutcome outcome = uploader.send("ABC12345678", receiver.url(), false);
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
    EXPECT_EQ(ReadWholeFile(receiver.request(1) / "fields.txt"), "serial=ABC12345678\nz=7\n");

    EXPECT_TRUE(uploader.pendingZFiles("ABC12345678").empty());
    EXPECT_EQ(uploader.send("ABC12345678", receiver.url(), false).code, kUploadNothingPending);
    EXPECT_FALSE(fs::exists(receiver.request(3))) << "nothing is sent twice";

    // With nothing pending a contact still learns the interval.
    UploadOutcome idle = uploader.send("ABC12345678", receiver.url(), true);
    EXPECT_TRUE(idle.succeeded());
    EXPECT_EQ(idle.intervalMinutes, 15);
    EXPECT_EQ(ReadWholeFile(receiver.request(3) / "fields.txt"), "serial=ABC12345678\n");
}

TEST_F(TaxFiles, ARefusedOrUnreachableServerLeavesEverythingPending) {
    {
        Receiver refusing(server.path(), 403, "no");
        UploadOutcome outcome = TaxUploader(folder, keys, 5000).send("ABC12345678", refusing.url(), false);
        EXPECT_EQ(outcome.code, kUploadRefused);
        EXPECT_LT(outcome.code, 0);
        EXPECT_FALSE(outcome.succeeded());
    }
    TaxUploader uploader(folder, keys, 2000);
    EXPECT_EQ(uploader.pendingZFiles("ABC12345678").size(), 2u);
    EXPECT_EQ(uploader.send("ABC12345678", "http://127.0.0.1:1/upload", false).code, kUploadUnreachable);
    EXPECT_EQ(uploader.send("ABC12345678", "  ", false).code, kUploadNoServer);
    EXPECT_EQ(uploader.send("ABC12345678", "file:///etc/passwd", false).code, kUploadUnreachable)
        << "only http and https are spoken";
    EXPECT_EQ(uploader.pendingZFiles("ABC12345678").size(), 2u);
}

TEST_F(TaxFiles, TheKeyProvesTheBodyWithoutTravelling) {
    ASSERT_TRUE(keys.store("ABC12345678", "s3cret-key"));
    struct stat info {};
    ASSERT_EQ(::stat((folder.keyFolder() / "abc12345678.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.keyFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(keys.load("ABC12345678"), "s3cret-key");

    Receiver receiver(server.path(), 200, "not a number");
    UploadOutcome outcome = TaxUploader(folder, keys, 5000).send("ABC12345678", receiver.url(), false);
    ASSERT_EQ(outcome.code, kUploadSent);
    EXPECT_EQ(outcome.intervalMinutes, kDefaultIntervalMinutes);
    std::string body = ReadWholeFile(receiver.request(1) / "body.bin");
    std::string headers = ReadWholeFile(receiver.request(1) / "headers.txt");
    EXPECT_NE(headers.find("X-Quon-Signature: hmac-sha256=" + hmacSha256Hex("s3cret-key", body)), std::string::npos);
    EXPECT_EQ(body.find("s3cret-key"), std::string::npos);
    EXPECT_EQ(headers.find("s3cret-key"), std::string::npos);
}

TEST(KeyStore, HmacSha256MatchesTheStandardVector) {
    // RFC 4231, test case 2.
    EXPECT_EQ(hmacSha256Hex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(TaxUpload, AnAddressWithoutSchemeIsHttps) {
    EXPECT_EQ(withScheme(" tax.example.gr/upload "), "https://tax.example.gr/upload");
    EXPECT_EQ(withScheme("HTTP://127.0.0.1:8080/"), "HTTP://127.0.0.1:8080/");
}

}  // namespace
}  // namespace quon::component
