// FTP documents as a shop meets them, through the installed QuonDriver as its
// own process, a real FTP server on loopback (pyftpdlib) and the device the
// component hosts: a till uploading slowly, a till that writes its next
// document the moment it sees the answer, the fetched copy lying in a folder
// another source watches, an answer that cannot go back for a while, a Greek
// file name, and the register of FTP copies kept out of the history folder.
//
// Each document carries a token ("SLOW-1"); the device's signature files
// ("_a.txt" the document as signed) tell how often it was signed.

#include <gtest/gtest.h>

#include <set>

#include "common/codec.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "support/driver_install.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kDocumentWait = 30s;
constexpr const char* kSendFailed = "Η Σύνδεση με τον Server Απέτυχε !";

class FtpShop : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(served_.path() / "in");
        install_.writePortMap("com1 = emulated\n");
    }

    // The FTP source of the remote file `name` in "in", saved to `local`.
    std::string ftpSource(const std::string& name, const fs::path& local) const {
        const FtpAccount a = server_.account();
        return "FTP:" + a.server + "|" + a.user + "|" + a.password + "|in|" + name + "|" + local.string();
    }
    // Param.ini with this FTP source (signed at once and answered), polled at every tick.
    DriverParams answeringSource(const std::string& name = "invoice.txt") const {
        DriverParams params;
        params.sources = {ftpSource(name, install_.work() / name)};
        params.outputs = {(dir_ / "ftp.prn").string()};
        params.ftpUse = true;
        return params;
    }
    void start(const DriverParams& params) {
        install_.writeSettings(params);
        driver_ = std::make_unique<DriverProcess>(install_);
        ASSERT_TRUE(driver_->start());
        ASSERT_TRUE(driver_->waitUntilOnLine()) << driver_->log();
    }

    fs::path remote(const std::string& name) const { return served_.path() / "in" / name; }
    bool there(const fs::path& path) const {
        std::error_code ec;
        return fs::is_regular_file(path, ec);
    }
    // Written beside the served folder and renamed in: whole at once.
    void handOver(const std::string& name, const std::string& bytes) const {
        const fs::path staged = served_.path() / ".pos-upload";
        ASSERT_TRUE(writeFile(staged, bytes).ok());
        fs::rename(staged, remote(name));
    }
    static std::string document(const std::string& token) {
        return "INVOICE " + token + "\r\nCoffee      2 x 2,50   5,00\r\nTOTAL                  5,00\r\n";
    }

    // The "_a.txt" files (documents as signed) holding `text`.
    std::vector<fs::path> signedHolding(const std::string& text) const {
        std::vector<fs::path> found;
        for (const fs::path& file : filesIn(install_.signatureFiles()))
            if (file.filename().string().ends_with("_a.txt") && readBytes(file).find(text) != std::string::npos)
                found.push_back(file);
        return found;
    }
    int timesSigned(const std::string& text) const { return static_cast<int>(signedHolding(text).size()); }
    // The signature line a document holding `text` got (from its "_b.txt").
    std::string signatureOf(const std::string& text) const {
        const auto found = signedHolding(text);
        if (found.size() != 1) return {};
        std::string name = found[0].filename().string();
        name.replace(name.size() - 6, 6, "_b.txt");
        const std::string line = readBytes(found[0].parent_path() / name);
        return line.substr(0, line.find("\r\n"));
    }
    // The remote answer's signature line (its second line).
    std::string answeredSignature(const std::string& answerName = "invoice.Out") const {
        const auto lines = splitLines(readBytes(remote(answerName)));
        return lines.size() > 1 ? lines[1] : std::string();
    }
    int boxesInLog() const {
        const std::string log = driver_->log();
        int count = 0;
        for (auto at = log.find(kSendFailed); at != std::string::npos; at = log.find(kSendFailed, at + 1)) ++count;
        return count;
    }

    // What a failure needs to be understood.
    std::string state() const {
        std::string text;
        for (const fs::path& folder : {served_.path() / "in", install_.work(), install_.history(),
                                       install_.program() / "FtpCopies", install_.drive() / "BBox" / "FtpJobs"}) {
            text += folder.string() + ":";
            for (const fs::path& f : filesIn(folder)) text += " " + f.filename().string();
            text += "\n";
        }
        return text + "driver log:\n" + (driver_ ? driver_->log() : std::string());
    }

    TempDir dir_;
    DriverInstall install_{dir_.path()};
    TempDir served_;
    FtpServer server_{served_.path()};
    std::unique_ptr<DriverProcess> driver_;
};

// The till's upload arrives a few bytes at a time while the driver polls at
// every tick: the part written so far is never signed, the whole document is,
// once, and answered.
TEST_F(FtpShop, ATillUploadingSlowlyHasItsWholeDocumentSignedNeverAPart) {
    start(answeringSource());
    std::string text = "INVOICE SLOW-1\r\n";
    for (int i = 1; i <= 30; ++i) text += "Item " + std::to_string(i) + "      1 x 1,00   1,00\r\n";
    text += "TOTAL 30,00 SLOW-END\r\n";
    server_.uploadSlowly("in/invoice.txt", text, 16, 50ms);

    ASSERT_TRUE(waitFor([&] { return !there(remote("invoice.txt")) && there(remote("invoice.Out")); }, kDocumentWait))
        << state();
    EXPECT_EQ(timesSigned("SLOW-1"), 1) << state();
    EXPECT_EQ(timesSigned(text), 1) << "the whole document";
    EXPECT_EQ(answeredSignature(), signatureOf(text));
}

// A till that writes its next document under the same name the moment the
// answer arrives (the server does it before it even confirms the upload):
// every document is signed once, none deleted unsigned.
TEST_F(FtpShop, ATillWritingItsNextDocumentOnSeeingTheAnswerLosesNone) {
    TempDir waiting;
    for (int i = 2; i <= 4; ++i) waiting.write(std::to_string(i), document("NEXT-" + std::to_string(i)));
    server_.restart({.handOver = waiting.path()});
    start(answeringSource());
    handOver("invoice.txt", document("NEXT-1"));

    ASSERT_TRUE(waitFor([&] { return timesSigned("NEXT-4") == 1 && !there(remote("invoice.txt")); }, kDocumentWait))
        << state();
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(timesSigned("NEXT-" + std::to_string(i)), 1) << i;
    EXPECT_TRUE(filesIn(waiting.path()).empty());
    ASSERT_TRUE(waitFor([&] { return answeredSignature() == signatureOf("NEXT-4"); }, kDocumentWait)) << state();
}

// FTP0: the fetched copy stays where it was saved, in a folder a local
// source watches. It reaches the device once; a document dropped there
// afterwards is signed as ever (and, listed after it, shows that the pick-up
// has passed it by).
TEST_F(FtpShop, AFetchedCopyInAWatchedFolderReachesTheDeviceOnce) {
    const fs::path drop = install_.work() / "drop";
    fs::create_directories(drop);
    DriverParams params;
    params.sources = {(drop / "*.txt").string(), ftpSource("invoice.txt", drop / "invoice.txt")};
    params.outputs = {(dir_ / "local.prn").string(), (dir_ / "ftp.prn").string()};
    start(params);
    handOver("invoice.txt", document("FETCHED-1"));
    ASSERT_TRUE(waitFor([&] { return timesSigned("FETCHED-1") >= 1 && !there(remote("invoice.txt")); }, kDocumentWait))
        << state();
    EXPECT_EQ(readBytes(drop / "invoice.txt"), document("FETCHED-1"));

    dropFile(drop / "zz.txt", document("DROPPED-1"));
    ASSERT_TRUE(waitFor([&] { return timesSigned("DROPPED-1") == 1; }, kDocumentWait)) << state();
    EXPECT_EQ(timesSigned("FETCHED-1"), 1) << state();
}

// The answer cannot be written where the document came from (a folder has
// its name) while the driver polls at every tick: the operator is told once,
// not at every poll; the answer goes back once it can. A later outage is
// told again, once.
TEST_F(FtpShop, AnAnswerThatCannotGoBackIsToldOncePerOutage) {
    DriverParams params = answeringSource();
    params.suppressErrors = false;
    start(params);
    int perOutage = 0;  // how often the log shows one box
    for (int outage = 1; outage <= 2; ++outage) {
        SCOPED_TRACE("outage " + std::to_string(outage));
        const std::string token = "OUTAGE-" + std::to_string(outage);
        std::error_code ec;
        fs::remove(remote("invoice.Out"), ec);
        fs::create_directory(remote("invoice.Out"));
        handOver("invoice.txt", document(token));
        ASSERT_TRUE(waitFor([&] { return boxesInLog() >= outage; }, kDocumentWait)) << state();
        const int told = boxesInLog();
        // Many polls, each trying the answer again.
        const int logins = server_.logins();
        ASSERT_TRUE(waitFor([&] { return server_.logins() >= logins + 12; }, kDocumentWait)) << state();
        EXPECT_EQ(boxesInLog(), told) << state();
        if (outage == 1) perOutage = told;
        EXPECT_EQ(told, outage * perOutage) << "each outage told as the first was";

        fs::remove(remote("invoice.Out"));
        ASSERT_TRUE(waitFor([&] { return there(remote("invoice.Out")); }, kDocumentWait)) << state();
        ASSERT_TRUE(waitFor([&] { return answeredSignature() == signatureOf(token); }, kDocumentWait)) << state();
        EXPECT_EQ(timesSigned(token), 1);
    }
}

// A Greek file name, as Param.ini holds it (Windows-1253), on a server that
// announces UTF-8: the document is found and answered under the server's
// spelling of the name.
TEST_F(FtpShop, AGreekFileNameIsFoundAndAnsweredOnAServerThatSpeaksUtf8) {
    const std::string name = utf8ToWin1253("τιμολόγιο");
    start(answeringSource(name + ".txt"));
    handOver("τιμολόγιο.txt", document("GREEK-1"));
    ASSERT_TRUE(waitFor([&] { return there(remote("τιμολόγιο.Out")); }, kDocumentWait)) << state();
    EXPECT_FALSE(there(remote("τιμολόγιο.txt")));
    EXPECT_EQ(timesSigned("GREEK-1"), 1);
    EXPECT_EQ(answeredSignature("τιμολόγιο.Out"), signatureOf("GREEK-1"));
    EXPECT_EQ(listFiles(served_.path() / "in", "*.Out"), std::vector<std::string>{"τιμολόγιο.Out"});
}

// The history folder holds document copies and their signature files only:
// the register of FTP copies lies among the driver's records, an earlier
// version's register is moved there with nothing lost, and the command
// line's Z deletes it with the history.
TEST_F(FtpShop, TheRegisterOfFtpCopiesLiesOutsideTheHistoryAndGoesWithItsZ) {
    start(answeringSource());
    const std::string number = readBytes(install_.work() / "Serial.Num");
    const std::string serial = number.substr(0, number.find("\r\n"));
    ASSERT_EQ(serial.size(), 11u);
    driver_->stop();
    const std::string register_ = "B" + serial + ".ftp";
    const std::string earlier = "00000001\r\n" + serial + "0000000107\r\n";
    fs::create_directories(install_.history());
    ASSERT_TRUE(writeFile(install_.history() / register_, earlier).ok());

    ASSERT_TRUE(driver_->start());
    ASSERT_TRUE(driver_->waitUntilOnLine()) << driver_->log();
    handOver("invoice.txt", document("REGISTER-1"));
    ASSERT_TRUE(waitFor([&] { return there(remote("invoice.Out")); }, kDocumentWait)) << state();
    driver_->stop();

    const std::string counter = signatureOf("REGISTER-1").substr(46, 8);
    std::set<std::string> names;
    for (const fs::path& file : filesIn(install_.history())) names.insert(file.filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"B" + serial + counter + "0", serial + counter + "0"})) << state();
    const fs::path moved = install_.program() / "FtpCopies" / register_;
    EXPECT_EQ(readBytes(moved), earlier + serial + counter + "0\r\n");

    driver_->runCommandLine({"1", "makezreport", "0", "0", "0"});
    EXPECT_TRUE(readBytes(install_.work() / "MakeZRep.Out").starts_with(" 0 \r\n")) << state();
    EXPECT_TRUE(filesIn(install_.history()).empty()) << state();
    EXPECT_FALSE(there(moved)) << state();
}

}  // namespace
}  // namespace quon::testing
