// FTP servers with TLS as a shop meets them, through the installed QuonDriver
// as its own process, a real FTP server on loopback (pyftpdlib, offering
// explicit FTPS with certificates its script makes) and the device the
// component hosts: a server with a certificate of its own is trusted on first
// use and pinned; another certificate is refused, with nothing fetched, until
// the operator deletes the pin the message names; TLS required and the shop's
// own authority keep their meaning.

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "support/driver_install.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kDocumentWait = 30s;
// Polls (one control connection each) a refused server is tried meanwhile.
constexpr int kPollsRefused = 6;
constexpr const char* kFirstUse = "accepted at its first use";

FtpServerOptions tlsServer(const std::string& certificate, bool issuedByAuthority = false) {
    FtpServerOptions options;
    options.tls = FtpServerOptions::Tls::Optional;  // plain FTP would be accepted
    options.certificate = certificate;
    options.issuedByAuthority = issuedByAuthority;
    return options;
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class FtpTlsShop : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(served_.path() / "in");
        install_.writePortMap("com1 = emulated\n");
    }

    // Param.ini with the FTP source of in/invoice.txt, signed at once and
    // answered, polled at every tick.
    void start(const std::vector<std::string>& environment = {}) {
        const FtpAccount a = server_.account();
        DriverParams params;
        params.sources = {"FTP:" + a.server + "|" + a.user + "|" + a.password + "|in|invoice.txt|" +
                          (install_.work() / "invoice.txt").string()};
        params.outputs = {(dir_ / "ftp.prn").string()};
        params.ftpUse = true;
        install_.writeSettings(params);
        driver_ = std::make_unique<DriverProcess>(install_);
        for (const std::string& entry : environment) driver_->addEnvironment(entry);
        ASSERT_TRUE(driver_->start());
        ASSERT_TRUE(driver_->waitUntilOnLine()) << driver_->log();
    }

    fs::path remote(const std::string& name) const { return served_.path() / "in" / name; }
    bool there(const fs::path& path) const {
        std::error_code ec;
        return fs::is_regular_file(path, ec);
    }
    fs::path pins() const { return install_.drive() / "BBox" / "FtpPins"; }
    fs::path pinFile() const { return pins() / ("127.0.0.1_" + std::to_string(server_.port()) + ".pin"); }
    std::string pinned() const { return there(pinFile()) ? readBytes(pinFile()) : std::string(); }

    // A till's document, whole at once; any earlier answer out of its way.
    void handOver(const std::string& token) const {
        std::error_code ec;
        fs::remove(remote("invoice.Out"), ec);
        const fs::path staged = served_.path() / ".pos-upload";
        ASSERT_TRUE(writeFile(staged, "INVOICE " + token + "\r\nTOTAL 5,00\r\n").ok());
        fs::rename(staged, remote("invoice.txt"));
    }
    // The document was fetched, deleted on the server, signed once and
    // answered (invoice.Out, then Result with the same bytes).
    void expectAnswered(const std::string& token) const {
        ASSERT_TRUE(waitFor(
            [&] {
                return !there(remote("invoice.txt")) && there(remote("invoice.Out")) &&
                       readBytes(remote("Result")) == readBytes(remote("invoice.Out"));
            },
            kDocumentWait))
            << state();
        EXPECT_EQ(timesSigned(token), 1) << state();
        EXPECT_EQ(splitLines(readBytes(remote("invoice.Out"))).size(), 3u) << state();
    }
    // The server is tried several times and refused; its document stays
    // there, nothing is fetched, signed or answered.
    void expectRefused(const std::string& token) const {
        const int connections = server_.connections();
        ASSERT_TRUE(waitFor([&] { return server_.connections() >= connections + kPollsRefused; }, kDocumentWait))
            << state();
        EXPECT_EQ(readBytes(remote("invoice.txt")), "INVOICE " + token + "\r\nTOTAL 5,00\r\n");
        EXPECT_FALSE(there(remote("invoice.Out"))) << state();
        EXPECT_FALSE(there(install_.work() / "invoice.txt")) << state();
        EXPECT_EQ(timesSigned(token), 0) << state();
    }
    int timesSigned(const std::string& token) const {
        int count = 0;
        for (const fs::path& file : filesIn(install_.signatureFiles()))
            if (file.filename().string().ends_with("_a.txt") && readBytes(file).find(token) != std::string::npos)
                ++count;
        return count;
    }
    std::string state() const {
        std::string text;
        for (const fs::path& folder : {served_.path() / "in", install_.work(), pins()}) {
            text += folder.string() + ":";
            for (const fs::path& f : filesIn(folder)) text += " " + f.filename().string();
            text += "\n";
        }
        return text + "pin file:\n" + pinned() + "driver log:\n" + (driver_ ? driver_->log() : std::string());
    }

    TempDir dir_;
    DriverInstall install_{dir_.path()};
    TempDir served_;
    FtpServer server_{served_.path(), tlsServer("first")};
    std::unique_ptr<DriverProcess> driver_;
};

TEST_F(FtpTlsShop, ASelfSignedServerIsPinnedAtFirstUseAndAnotherCertificateWaitsForThePinToBeDeleted) {
    start();
    const std::string first = server_.publicKeyFingerprint();
    handOver("PIN-1");
    ASSERT_NO_FATAL_FAILURE(expectAnswered("PIN-1"));
    EXPECT_NE(pinned().find("public-key-sha256 " + first + "\n"), std::string::npos) << state();
    const std::string log = driver_->log();
    EXPECT_EQ(occurrences(log, kFirstUse), 1) << state();
    EXPECT_NE(log.find(first), std::string::npos) << "the fingerprint logged at first use\n" << state();

    // The same server again.
    handOver("PIN-2");
    ASSERT_NO_FATAL_FAILURE(expectAnswered("PIN-2"));
    EXPECT_EQ(occurrences(driver_->log(), kFirstUse), 1) << state();

    // Restarted with another certificate: refused, told once.
    server_.restart(tlsServer("second"));
    const std::string second = server_.publicKeyFingerprint();
    ASSERT_NE(first, second);
    handOver("PIN-3");
    ASSERT_NO_FATAL_FAILURE(expectRefused("PIN-3"));
    const std::string refusal = "delete " + pinFile().string() + " to accept it";
    EXPECT_EQ(occurrences(driver_->log(), refusal), 1) << state();
    EXPECT_EQ(occurrences(driver_->log(), second), 1) << "the new fingerprint, once\n" << state();
    EXPECT_NE(pinned().find(first), std::string::npos) << state();

    // The operator deletes the pin: the new certificate is pinned and used.
    fs::remove(pinFile());
    ASSERT_NO_FATAL_FAILURE(expectAnswered("PIN-3"));
    EXPECT_NE(pinned().find("public-key-sha256 " + second + "\n"), std::string::npos) << state();
    EXPECT_EQ(occurrences(driver_->log(), kFirstUse), 2) << state();
    EXPECT_EQ(driver_->log().find("ftp-test-password"), std::string::npos) << "the password never logged";
}

// QUON_FTP_TLS=require still wants a trusted authority; a certificate of the
// shop's own authority named by QUON_FTP_CA_FILE works without a pin.
TEST_F(FtpTlsShop, RequiredTlsAndTheShopsOwnAuthorityNeedNoPin) {
    struct Case {
        const char* what;
        FtpServerOptions server;
        bool giveAuthority;  // QUON_FTP_CA_FILE names the certificate of the server's authority
        bool requireTls;
        bool answered;
    };
    const Case cases[] = {
        {"TLS required, a self-signed certificate", tlsServer("own"), false, true, false},
        {"the shop's own authority", tlsServer("issued", true), true, false, true},
        {"TLS required, the shop's own authority", tlsServer("issued", true), true, true, true},
    };
    int token = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.restart(c.server);
        std::vector<std::string> environment;
        if (c.requireTls) environment.push_back("QUON_FTP_TLS=require");
        if (c.giveAuthority) environment.push_back("QUON_FTP_CA_FILE=" + server_.certificate().string());
        start(environment);
        const std::string name = "CASE-" + std::to_string(++token);
        handOver(name);
        ASSERT_NO_FATAL_FAILURE(c.answered ? expectAnswered(name) : expectRefused(name));
        EXPECT_EQ(pinned().find("public-key-sha256"), std::string::npos) << state();
        EXPECT_EQ(occurrences(driver_->log(), kFirstUse), 0) << state();
        driver_->stop();
        std::error_code ec;
        fs::remove(remote("invoice.txt"), ec);
    }
}

}  // namespace
}  // namespace quon::testing
