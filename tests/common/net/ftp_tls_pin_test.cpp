// Trust on first use of the FTP client against pyftpdlib on loopback with
// certificates the server script makes: a server no trusted authority vouches
// for has its public key pinned at the first connection and required from
// then on, data connections included; one an authority vouches for needs no
// pin and keeps later unvouched ones out.

#include <gtest/gtest.h>

#include <fstream>

#include "common/net/ftp_client.h"
#include "common/net/tls_pin.h"
#include "common/text_file.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::FtpServer;
using testing::FtpServerOptions;
using testing::TempDir;

constexpr char kPassword[] = "Pw-5e81a0c4-secret";
constexpr char kDocument[] = "over TLS\r\n\xFF";

FtpServerOptions tlsServer(std::string certificate = "cert", bool issuedByAuthority = false) {
    FtpServerOptions options;
    options.password = kPassword;
    options.tls = FtpServerOptions::Tls::Optional;  // plain FTP would be accepted
    options.certificate = std::move(certificate);
    options.issuedByAuthority = issuedByAuthority;
    return options;
}

class FtpTlsPin : public ::testing::Test {
protected:
    // With `authority` (a certificate file) trusted besides the system's.
    FtpOptions options(const fs::path& authority = {}) const {
        FtpOptions o;
        o.pinFolder = pins.path() / "FtpPins";
        o.caFile = authority.string();
        return o;
    }
    fs::path pinFile(const FtpServer& server) const {
        return pins.path() / "FtpPins" / ("127.0.0.1_" + std::to_string(server.port()) + ".pin");
    }
    std::string pinText(const FtpServer& server) const {
        std::error_code ec;
        return fs::exists(pinFile(server), ec) ? readBytes(pinFile(server)) : std::string();
    }
    static std::string readBytes(const fs::path& path) {
        auto text = readFile(path);
        return text ? *text : std::string();
    }

    // A login; nothing, with `error` saying why, when it is refused.
    std::unique_ptr<IFtpSession> login(const FtpServer& server, const FtpOptions& o, std::string& error,
                                       FtpDataMode mode = FtpDataMode::Passive) {
        auto client = makeCurlFtpClient(o);
        EXPECT_TRUE(client->open());
        auto session = client->connect(server.account(), mode, error);
        EXPECT_EQ(error.find(kPassword), std::string::npos) << error;
        return session;
    }
    // A fetch and an answer sent back over a session of their own each.
    void exchange(const FtpServer& server, const FtpOptions& o) {
        std::string error;
        auto fetching = login(server, o, error);
        ASSERT_TRUE(fetching) << error;
        const Status fetched = fetching->fetch("doc.txt", local / "doc.txt");
        ASSERT_TRUE(fetched) << fetched.error();
        EXPECT_EQ(local.read("doc.txt"), kDocument);
        auto sending = login(server, o, error, FtpDataMode::Active);
        ASSERT_TRUE(sending) << error;
        const Status sent = sending->put(local / "doc.txt", "answer.txt");
        ASSERT_TRUE(sent) << sent.error();
        EXPECT_EQ(served.read("answer.txt"), kDocument);
    }
    // The error of a login that must be refused.
    std::string refused(const FtpServer& server, const FtpOptions& o) {
        std::string error;
        EXPECT_FALSE(login(server, o, error));
        EXPECT_FALSE(error.empty());
        return error;
    }

    void SetUp() override { served.write("doc.txt", kDocument); }

    TempDir served;
    TempDir local;
    TempDir pins;
};

// What is kept for a server, by the certificate it shows.
TEST_F(FtpTlsPin, AServerNoAuthorityVouchesForIsPinnedAtFirstUseOneItVouchesForIsNot) {
    struct Case {
        const char* what;
        FtpServerOptions server;
        bool trustAuthority;  // its authority's certificate given as caFile
        bool pinned;          // else noted as vouched for, without a key
    };
    FtpServerOptions otherName = tlsServer("elsewhere");
    otherName.certificateFor = "ftp.elsewhere.example";
    FtpServerOptions vouchedOtherName = tlsServer("vouched-elsewhere", true);
    vouchedOtherName.certificateFor = "ftp.elsewhere.example";
    const Case cases[] = {
        {"self-signed", tlsServer(), false, true},
        {"self-signed for another name", otherName, false, true},
        {"issued by a trusted authority", tlsServer("vouched", true), true, false},
        {"issued by a trusted authority for another name", vouchedOtherName, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FtpServer server(served.path(), c.server);
        const FtpOptions o = options(c.trustAuthority ? server.certificate() : fs::path());
        exchange(server, o);
        const std::string kept = pinText(server);
        if (c.pinned) {
            EXPECT_NE(kept.find("\npublic-key-sha256 " + server.publicKeyFingerprint() + "\n"), std::string::npos)
                << kept;
        } else {
            EXPECT_EQ(kept.find("public-key-sha256"), std::string::npos) << kept;
            EXPECT_NE(kept.find("\ntrusted-authority\n"), std::string::npos) << kept;
        }
        EXPECT_EQ(fs::status(pinFile(server)).permissions() & fs::perms::others_all, fs::perms::none)
            << "the shop's group's, nobody else's";
        // The same server again, with the same certificate.
        exchange(server, o);
        EXPECT_EQ(pinText(server), kept);
    }
}

// A server once vouched for by an authority is refused a certificate no
// authority vouches for, and one pinned is refused another key, until the
// file named in the message is deleted; with TLS required, nothing is
// pinned at all.
TEST_F(FtpTlsPin, AnotherCertificateIsRefusedUntilThePinIsDeleted) {
    FtpServer server(served.path(), tlsServer("vouched", true));
    const fs::path authority = server.certificate();
    exchange(server, options(authority));

    server.restart(tlsServer("first"));
    std::string error = refused(server, options(authority));
    EXPECT_NE(error.find("not vouched for by a trusted authority, as its earlier ones were"), std::string::npos)
        << error;
    EXPECT_NE(error.find(server.publicKeyFingerprint()), std::string::npos) << error;
    EXPECT_NE(error.find("delete " + pinFile(server).string()), std::string::npos) << error;
    ASSERT_TRUE(fs::remove(pinFile(server)));
    exchange(server, options());
    const std::string first = server.publicKeyFingerprint();
    EXPECT_NE(pinText(server).find(first), std::string::npos);

    server.restart(tlsServer("second"));
    const std::string second = server.publicKeyFingerprint();
    ASSERT_NE(first, second);
    error = refused(server, options());
    EXPECT_NE(error.find("changed since its first use"), std::string::npos) << error;
    EXPECT_NE(error.find(second), std::string::npos) << error;
    EXPECT_NE(error.find("delete " + pinFile(server).string()), std::string::npos) << error;
    EXPECT_NE(pinText(server).find(first), std::string::npos) << "the pin stays";
    ASSERT_TRUE(fs::remove(pinFile(server)));

    FtpOptions required = options();
    required.requireTls = true;
    refused(server, required);
    EXPECT_FALSE(fs::exists(pinFile(server)));
    exchange(server, options());
    EXPECT_NE(pinText(server).find(second), std::string::npos);
}

// The data connections must show the certificate the login was made over:
// a man in the middle of the data connections alone gets nothing.
TEST_F(FtpTlsPin, DataConnectionsAreBoundToTheLoginsCertificate) {
    FtpServerOptions split = tlsServer();
    split.otherDataCertificate = true;
    FtpServer server(served.path(), split);
    std::string error;
    auto session = login(server, options(), error);
    ASSERT_TRUE(session) << error;
    const Status fetched = session->fetch("doc.txt", local / "doc.txt");
    EXPECT_FALSE(fetched);
    EXPECT_NE(fetched.error().find("refused"), std::string::npos) << fetched.error();
    EXPECT_FALSE(fs::exists(local / "doc.txt"));
    auto sending = login(server, options(), error, FtpDataMode::Active);
    ASSERT_TRUE(sending) << error;
    const fs::path answer = local.write("answer.txt", "answer");
    EXPECT_FALSE(sending->put(answer, "answer.txt"));
    // The server may have opened the file at STOR; no byte reached it.
    EXPECT_TRUE(!fs::exists(served / "answer.txt") || fs::file_size(served / "answer.txt") == 0);
    EXPECT_NE(pinText(server).find(server.publicKeyFingerprint()), std::string::npos) << "the login's key";
}

// A pin file as a person may have written or edited it.
TEST_F(FtpTlsPin, APinFileIsReadWithItsMarkCommentsAndLineEndsAndABadLineIsNamed) {
    FtpServer server(served.path(), tlsServer());
    const std::string key = server.publicKeyFingerprint();
    ASSERT_EQ(key.size(), 95u);
    std::string plain;  // lower case, without the ":"
    for (char c : key)
        if (c != ':') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string otherKey = key;
    for (char& c : otherKey)
        if (c != ':') c = c == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string text;
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {"byte-order mark, comment, CR LF",
         std::string(kUtf8ByteOrderMark) + "# ours\r\n\r\npublic-key-sha256 " + plain + "\r\n", nullptr},
        {"two keys, the second the server's", "public-key-sha256 " + otherKey + "\n  public-key-sha256\t" + key,
         nullptr},
        {"a key cut short", "# ours\npublic-key-sha256 " + key.substr(0, 20) + "\n", ", line 2: cannot use"},
        {"an unknown word", std::string(kUtf8ByteOrderMark) + "pin " + key + "\n", ", line 1: cannot use"},
        {"another key", "public-key-sha256 " + otherKey + "\n", "changed since its first use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(pinFile(server).parent_path());
        ASSERT_TRUE(writeFile(pinFile(server), c.text));
        if (!c.refusal) {
            exchange(server, options());
        } else {
            const std::string error = refused(server, options());
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            EXPECT_NE(error.find(pinFile(server).string()), std::string::npos) << error;
        }
        EXPECT_EQ(readBytes(pinFile(server)), c.text) << "never rewritten";
    }
}

TEST(TlsPin, FingerprintsAreReadInEitherCaseWithOrWithoutColons) {
    const std::string key = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
    std::string colons;
    for (std::size_t i = 0; i < key.size(); i += 2) colons += (i ? ":" : "") + key.substr(i, 2);
    for (const std::string& text : {key, colons, std::string("0123456789abcdef") + key.substr(16)})
        EXPECT_EQ(parseFingerprint(text), colons) << text;
    for (const std::string& text : {std::string(), key.substr(2), key + "00", colons + ":",
                                    "0" + key.substr(1, 62) + "G", colons.substr(0, 3) + ":" + colons.substr(3)})
        EXPECT_FALSE(parseFingerprint(text)) << text;
}

}  // namespace
}  // namespace quon
