/*
 * Exercises the FTP client from makeCurlFtpClient against a local test server. It covers
 * byte-exact lookups and fetches, progress on a large fetch, refused logins, a server that stops
 * and starts again, active-mode puts, folder changes and Greek names in either encoding. It also
 * covers modification times, removals, stalls, TLS, and names or server fields that could carry an
 * extra command. Every failing path must leave the local file as it was and keep the password out
 * of the error text. The last tests check the path helpers and the environment options without a
 * server.
 */
#include "common/net/ftp_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>

#include "common/codec.h"
#include "common/net/ftp_paths.h"
#include "common/sha1.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::FtpServer;
using testing::FtpServerOptions;
using testing::TempDir;
using namespace std::chrono_literals;

// Distinctive, so that finding it in a text cannot be chance.
constexpr char kPassword[] = "Pw-7f3c9e1d-secret";

// Puts the distinctive password into server options, so any error text can be searched for it.
FtpServerOptions withPassword(FtpServerOptions options = {}) {
    options.password = kPassword;
    return options;
}

// Reads 1 MiB at a time; the gcount test also takes the short final read, which fails the stream,
// so the whole file is hashed.
std::string fileHash(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Sha1 hash;
    std::string chunk(1 << 20, '\0');
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        hash.update(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    return hash.finishHex();
}

// Sorted names, so a leftover temporary file shows up as an extra entry when compared.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FtpClientTest : public ::testing::Test {
protected:
    // Opens a client and connects in the given data mode; a failure is recorded, and the caller
    // must still check the returned session before using it.
    std::unique_ptr<IFtpSession> login(const FtpServer& server, FtpDataMode mode = FtpDataMode::Passive,
                                       FtpOptions options = {}) {
        auto client = makeCurlFtpClient(std::move(options));
        EXPECT_TRUE(client->open());
        std::string error;
        auto session = client->connect(server.account(), mode, error);
        EXPECT_TRUE(session) << error;
        return session;
    }

    // The error of a login that must fail.
    std::string refusedLogin(const FtpAccount& account, FtpOptions options = {}) {
        auto client = makeCurlFtpClient(std::move(options));
        EXPECT_TRUE(client->open());
        std::string error;
        EXPECT_FALSE(client->connect(account, FtpDataMode::Passive, error)) << account.server;
        EXPECT_FALSE(error.empty());
        // Every refused login must give an error text that does not contain the password tried.
        EXPECT_EQ(error.find(account.password), std::string::npos) << error;
        return error;
    }

    // served is the folder the test server serves, local the folder fetches land in; each test
    // gets fresh ones.
    TempDir served;
    TempDir local;
};

TEST_F(FtpClientTest, FindsAndFetchesByteExact) {
    std::string text = "first line\r\nsecond line\r\n";
    // CRLF, every byte from 0x80 up and a NUL together make any text-mode conversion or early stop
    // visible.
    for (int byte = 0x80; byte <= 0xFF; ++byte) text += static_cast<char>(byte);
    text += std::string("\0\r\n", 3);
    struct Case {
        const char* remote;
        std::string bytes;  // on the server; nothing for a file that is not there
        FtpLookup::Kind kind;
    };
    const Case cases[] = {
        {"doc.txt", text, FtpLookup::Kind::Found},
        {"empty.txt", "", FtpLookup::Kind::Found},
        {"name with spaces #1 %41.txt", "odd name", FtpLookup::Kind::Found},
        {"missing.txt", "", FtpLookup::Kind::NotFound},
        {"w*.txt", "", FtpLookup::Kind::NotFound},  // a wildcard is a plain character of the name
    };
    for (const auto& c : cases) {
        // Only files meant to be found are written; the others stay absent on the server.
        if (c.kind == FtpLookup::Kind::Found) served.write(c.remote, c.bytes);
    }
    // w1.txt would match w*.txt if the star were expanded, so a NotFound proves it is taken
    // literally.
    served.write("w1.txt", "not matched by w*.txt");
    FtpServer server(served.path(), withPassword());
    auto session = login(server);
    ASSERT_TRUE(session);

    // Nothing of a lookup or a fetch reaches the program's own output, where
    // a command-line caller may be reading.
    ::testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        const FtpLookup lookup = session->find(c.remote);
        EXPECT_EQ(lookup.kind, c.kind) << lookup.error;
        EXPECT_EQ(lookup.size, c.bytes.size());

        // The target is filled first so a failed fetch can be seen to leave its old content.
        const fs::path target = local.write("saved.txt", "what was there before");
        const Status fetched = session->fetch(c.remote, target);
        if (c.kind == FtpLookup::Kind::Found) {
            ASSERT_TRUE(fetched) << fetched.error();
            EXPECT_EQ(local.read("saved.txt"), c.bytes);
            EXPECT_EQ(fs::status(target).permissions() & fs::perms::others_all, fs::perms::none)
                << "the shop's group's, nobody else's";
        } else {
            EXPECT_FALSE(fetched);
            EXPECT_EQ(fetched.error().find(kPassword), std::string::npos) << fetched.error();
            EXPECT_EQ(local.read("saved.txt"), "what was there before");
        }
        EXPECT_EQ(namesIn(local.path()), std::vector<std::string>{"saved.txt"});  // no temporary file left
    }
    // Flushed so anything written through stdio reaches the capture before it is read.
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(FtpClientTest, FetchesAFileOfOverFiftyMegabytesByteExact) {
    // The size is 3 more than a multiple of 8, so the fill loop leaves the last three bytes zero;
    // the final one is then set to 0xFF so a short fetch changes the hash.
    const std::size_t size = 50u * 1024 * 1024 + 4099;
    {
        // A fixed seed gives the same bytes on every run.
        std::mt19937_64 random(14);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            const std::uint64_t word = random();
            std::memcpy(bytes.data() + i, &word, 8);
        }
        bytes[size - 1] = '\xFF';
        served.write("large.bin", bytes);
    }
    FtpServer server(served.path(), withPassword());
    auto session = login(server);
    ASSERT_TRUE(session);

    std::uint64_t lastDone = 0, lastTotal = 0;
    const Status fetched = session->fetch("large.bin", local / "large.bin",
                                          [&](std::uint64_t done, std::uint64_t total) {
                                              EXPECT_GE(done, lastDone);
                                              lastDone = done;
                                              lastTotal = total;
                                          });
    ASSERT_TRUE(fetched) << fetched.error();
    EXPECT_EQ(fs::file_size(local / "large.bin"), size);
    EXPECT_EQ(fileHash(local / "large.bin"), fileHash(served / "large.bin"));
    EXPECT_EQ(lastDone, size);
    EXPECT_EQ(lastTotal, size);
}

TEST_F(FtpClientTest, WrongPasswordIsRefusedWithoutShowingIt) {
    FtpServer server(served.path(), withPassword());
    FtpAccount account = server.account();
    account.password = "Wrong-4b8d2a6c-secret";
    refusedLogin(account);
}

TEST_F(FtpClientTest, ServerThatIsDownFailsAndWorksAgainOnceBack) {
    served.write("doc.txt", "document");
    FtpServer server(served.path(), withPassword());
    auto session = login(server);
    ASSERT_TRUE(session);

    // After stop, a new login fails, and so does a session opened before.
    server.stop();
    refusedLogin(server.account());
    // A session whose server went away fails too, and keeps the local file.
    const fs::path target = local.write("doc.txt", "kept");
    const Status fetched = session->fetch("doc.txt", target);
    EXPECT_FALSE(fetched);
    EXPECT_EQ(fetched.error().find(kPassword), std::string::npos) << fetched.error();
    EXPECT_EQ(local.read("doc.txt"), "kept");

    // After start, a fresh login works again; the old session is not reused.
    server.start();
    auto again = login(server);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->fetch("doc.txt", target));
    EXPECT_EQ(local.read("doc.txt"), "document");
}

TEST_F(FtpClientTest, PutsInActiveModeReplacingTheRemoteFile) {
    fs::create_directory(served / "answers");
    // The remote file starts longer than the new answer, so a put that did not replace it whole
    // would leave old bytes at its end.
    served.write("answers/B.Out", "an older and much longer answer than the new one");
    std::string answer = "15\r\n";
    answer += "\xC1\xD0\xCF\xD4\xC5\xCB\xC5\xD3\xCC\xC1\r\n";
    const fs::path file = local.write("B.Out", answer);
    FtpServer server(served.path(), withPassword());
    auto session = login(server, FtpDataMode::Active);
    ASSERT_TRUE(session);

    ASSERT_TRUE(session->changeFolder("answers"));
    const Status sent = session->put(file, "B.Out");
    ASSERT_TRUE(sent) << sent.error();
    EXPECT_EQ(served.read("answers/B.Out"), answer);
    // Putting a local file that does not exist fails and creates nothing remotely.
    const Status missing = session->put(local / "none.txt", "none.txt");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(fs::exists(served / "answers/none.txt"));
}

TEST_F(FtpClientTest, ChangesFolderFromTheLoginFolderOrTheRoot) {
    served.write("in/deeper/doc.txt", "deeper");
    served.write("in/doc.txt", "in");
    FtpServer server(served.path(), withPassword());
    auto session = login(server);
    ASSERT_TRUE(session);

    ASSERT_TRUE(session->changeFolder("in"));
    ASSERT_TRUE(session->fetch("doc.txt", local / "a"));
    EXPECT_EQ(local.read("a"), "in");
    // Backslashes are separators and a leading one starts from the root, not from the current
    // folder "in".
    ASSERT_TRUE(session->changeFolder("\\in\\deeper"));
    ASSERT_TRUE(session->fetch("doc.txt", local / "a"));
    EXPECT_EQ(local.read("a"), "deeper");
    // A file path with a leading slash is taken from the root, whatever the current folder.
    ASSERT_TRUE(session->fetch("/in/doc.txt", local / "a"));
    EXPECT_EQ(local.read("a"), "in");

    // A folder that is not there leaves the session where it was.
    EXPECT_FALSE(session->changeFolder("/nowhere"));
    // Still in "in/deeper", so the failed change left the session where it was.
    ASSERT_TRUE(session->fetch("doc.txt", local / "a"));
    EXPECT_EQ(local.read("a"), "deeper");
    EXPECT_EQ(session->find("missing.txt").kind, FtpLookup::Kind::NotFound);
    ASSERT_TRUE(session->put(local / "a", "copy.txt"));
    ASSERT_TRUE(session->remove("copy.txt"));
    // One login for every call shows all of them reused the one connection.
    EXPECT_EQ(server.logins(), 1);  // all of it over the one connection
}

// Names come as Param.ini holds them, in Windows-1253: a server that
// announces UTF8 gets them in UTF-8, one that does not gets them as they are.
TEST_F(FtpClientTest, GreekNamesGoInUtf8OnlyToAServerThatAnnouncesIt) {
    // Both cases pass names in Windows-1253; only what reaches the server's disk differs.
    const std::string folder = "παραστατικά", file = "τιμολόγιο.txt";
    struct Case {
        const char* what;
        bool legacy;
        std::string folderOnDisk, fileOnDisk;
    };
    const Case cases[] = {{"UTF-8", false, folder, file},
                          {"no UTF-8", true, utf8ToWin1253(folder), utf8ToWin1253(file)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir root;
        root.write(c.folderOnDisk + "/" + c.fileOnDisk, "GREEK");
        FtpServerOptions options = withPassword();
        options.legacyNames = c.legacy;
        FtpServer server(root.path(), options);
        auto session = login(server);
        ASSERT_TRUE(session);
        EXPECT_EQ(session->namesInUtf8(), !c.legacy);
        ASSERT_TRUE(session->changeFolder(utf8ToWin1253(folder)));
        EXPECT_EQ(session->find(utf8ToWin1253(file)).kind, FtpLookup::Kind::Found);
        ASSERT_TRUE(session->fetch(utf8ToWin1253(file), local / "a"));
        EXPECT_EQ(local.read("a"), "GREEK");
        ASSERT_TRUE(session->put(local / "a", utf8ToWin1253("απάντηση.Out")));
        // The answer is stored under its UTF-8 name only when the server announced UTF8, otherwise
        // under the Windows-1253 bytes.
        const std::string answer = c.legacy ? utf8ToWin1253("απάντηση.Out") : "απάντηση.Out";
        EXPECT_EQ(root.read(c.folderOnDisk + "/" + answer), "GREEK");
        ASSERT_TRUE(session->remove(utf8ToWin1253(file)));
        EXPECT_FALSE(fs::exists(root / (c.folderOnDisk + "/" + c.fileOnDisk)));
    }
}

TEST_F(FtpClientTest, TellsWhenTheRemoteFileWasLastWritten) {
    const fs::path file = served.write("doc.txt", "document");
    const timespec written[2] = {{1767323045, 0}, {1767323045, 0}};  // 2026-01-02 03:04:05 UTC
    // Sets both access and modification times of the served file, so the lookup can be compared
    // with a known count of seconds.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), written, 0), 0);
    FtpServer server(served.path(), withPassword());
    auto session = login(server);
    ASSERT_TRUE(session);
    const FtpLookup lookup = session->find("doc.txt");
    ASSERT_EQ(lookup.kind, FtpLookup::Kind::Found) << lookup.error;
    // The modification time comes back as seconds since the epoch.
    EXPECT_EQ(lookup.modified, std::optional<std::int64_t>(1767323045));
}

TEST_F(FtpClientTest, RemovesAFileAndReportsARefusedRemoval) {
    served.write("in/doc.txt", "document");
    {
        FtpServer server(served.path(), withPassword());
        auto session = login(server);
        ASSERT_TRUE(session);
        ASSERT_TRUE(session->changeFolder("in"));
        const Status removed = session->remove("doc.txt");
        ASSERT_TRUE(removed) << removed.error();
        EXPECT_FALSE(fs::exists(served / "in/doc.txt"));
        EXPECT_FALSE(session->remove("doc.txt"));  // no longer there
    }
    served.write("in/doc.txt", "document");
    FtpServerOptions refusing = withPassword();
    // refuseDelete makes the server reject removals, to check the error text and that the file
    // stays.
    refusing.refuseDelete = true;
    FtpServer server(served.path(), refusing);
    auto session = login(server);
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->changeFolder("in"));
    const Status refused = session->remove("doc.txt");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error().find(kPassword), std::string::npos) << refused.error();
    EXPECT_TRUE(fs::exists(served / "in/doc.txt"));
    // Even where the password is part of what the server was sent.
    const Status echoed = session->remove(kPassword);
    EXPECT_FALSE(echoed);
    EXPECT_EQ(echoed.error().find(kPassword), std::string::npos) << echoed.error();
}

TEST_F(FtpClientTest, StalledTransferEndsWithAnErrorAndLeavesTheLocalFile) {
    served.write("doc.txt", std::string(1 << 20, 'x'));
    FtpServerOptions stalling = withPassword();
    // The server stops sending after 64 KiB of the 1 MiB file, and the 2-second stall timeout
    // makes the fetch give up.
    stalling.stallAfterBytes = 64 * 1024;
    FtpServer server(served.path(), stalling);
    FtpOptions options;
    options.stallTimeout = 2s;
    auto session = login(server, FtpDataMode::Passive, options);
    ASSERT_TRUE(session);

    const fs::path target = local.write("doc.txt", "kept");
    const Status fetched = session->fetch("doc.txt", target);
    EXPECT_FALSE(fetched);
    EXPECT_EQ(local.read("doc.txt"), "kept");
    // No partial or temporary file is left beside the kept one.
    EXPECT_EQ(namesIn(local.path()), std::vector<std::string>{"doc.txt"});
}

TEST_F(FtpClientTest, UsesTlsWhenTheServerHasIt) {
    served.write("doc.txt", "over TLS\r\n\xFF");
    FtpServerOptions tls = withPassword();
    tls.tls = FtpServerOptions::Tls::Required;  // plain FTP would be refused
    FtpServer server(served.path(), tls);
    // The server refuses plain FTP, so the client must use TLS both when merely offered it and
    // when required to.
    for (bool required : {false, true}) {
        SCOPED_TRACE(required ? "TLS required" : "TLS when offered");
        FtpOptions options;
        // The server's own certificate serves as the CA file so the client can verify it.
        options.caFile = server.certificate().string();
        options.requireTls = required;
        auto fetching = login(server, FtpDataMode::Passive, options);
        ASSERT_TRUE(fetching);
        const Status fetched = fetching->fetch("doc.txt", local / "doc.txt");
        ASSERT_TRUE(fetched) << fetched.error();
        EXPECT_EQ(local.read("doc.txt"), "over TLS\r\n\xFF");

        auto sending = login(server, FtpDataMode::Active, options);
        ASSERT_TRUE(sending);
        const Status sent = sending->put(local / "doc.txt", "answer.txt");
        ASSERT_TRUE(sent) << sent.error();
        EXPECT_EQ(served.read("answer.txt"), "over TLS\r\n\xFF");
        ASSERT_TRUE(sending->remove("answer.txt"));
    }
}

TEST_F(FtpClientTest, RequiredTlsRefusesAPlainServer) {
    FtpServer server(served.path(), withPassword());
    FtpOptions options;
    options.requireTls = true;
    refusedLogin(server.account(), options);
}

TEST_F(FtpClientTest, UntrustedCertificateIsRefusedNeverFallingBackToPlain) {
    FtpServerOptions tls = withPassword();
    tls.tls = FtpServerOptions::Tls::Optional;  // plain FTP would be accepted
    FtpServer server(served.path(), tls);
    // No CA file is given, so the certificate cannot be verified, and the login must fail although
    // plain FTP would be accepted.
    refusedLogin(server.account());
}

TEST_F(FtpClientTest, NamesThatCouldCarryACommandAreRefused) {
    served.write("a.txt", "a");
    served.write("b.txt", "b");
    FtpServer server(served.path(), withPassword());
    auto session = login(server);
    ASSERT_TRUE(session);
    const fs::path source = local.write("source.txt", "x");
    // Each name hides a second command after a CR, LF, CRLF or NUL. Every operation must refuse
    // it, so b.txt survives and nothing is fetched.
    for (const std::string& name : std::vector<std::string>{
             "a.txt\r\nDELE b.txt", "a.txt\nDELE b.txt", "a.txt\rDELE b.txt", std::string("a.txt\0DELE b.txt", 16)}) {
        EXPECT_EQ(session->find(name).kind, FtpLookup::Kind::Failed);
        EXPECT_FALSE(session->fetch(name, local / "got.txt"));
        EXPECT_FALSE(session->remove(name));
        EXPECT_FALSE(session->put(source, name));
        EXPECT_FALSE(session->changeFolder(name));
    }
    EXPECT_EQ(namesIn(served.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_FALSE(fs::exists(local / "got.txt"));

    FtpAccount account = server.account();
    // A user name with a line break is refused the same way.
    account.user += "\r\nDELE b.txt";
    refusedLogin(account);
}

TEST_F(FtpClientTest, ServerFieldIsAHostAndPortOnly) {
    served.write("a.txt", "a");
    FtpServer server(served.path(), withPassword());
    const std::string port = std::to_string(server.port());
    // Each field holds something besides a host and port: a path, credentials, a query, a
    // fragment, blanks, a line break, a scheme, port 0 or 65536, an empty port or field, an
    // overlong host, or broken brackets.
    for (const std::string& field : std::vector<std::string>{
             "127.0.0.1:" + port + "/a.txt", "quon:" + std::string(kPassword) + "@127.0.0.1:" + port,
             "127.0.0.1:" + port + "?x", "127.0.0.1:" + port + "#x", " 127.0.0.1:" + port, "127.0.0.1 :" + port,
             "127.0.0.1:" + port + "\r\n", "ftp://127.0.0.1:" + port, "127.0.0.1:0", "127.0.0.1:65536",
             "127.0.0.1:", "", std::string(256, 'a'), "[::1", "[]:21", "[::1]x"}) {
        FtpAccount account = server.account();
        account.server = field;
        const std::string error = refusedLogin(account);
        EXPECT_EQ(error.find(kPassword), std::string::npos) << error;
    }
    // Only a plain host:port, by address or by name, connects.
    for (const std::string& field : {"127.0.0.1:" + port, "localhost:" + port}) {
        FtpAccount account = server.account();
        account.server = field;
        auto client = makeCurlFtpClient({});
        std::string error;
        EXPECT_TRUE(client->connect(account, FtpDataMode::Passive, error)) << field << ": " << error;
    }
}

TEST(FtpPaths, AcceptsHostsAndAddressesWithAPort) {
    // The port is optional, and IPv6 addresses come in brackets.
    for (const char* field : {"ftp.example.com", "ftp-1.example.com:2121", "10.0.0.5:21", "[::1]", "[fe80::1]:2121",
                              "[::ffff:10.0.0.5]:21", "server_2"})
        EXPECT_TRUE(ftp::checkedServer(field)) << field;
}

TEST(FtpPaths, SplitsACheckedServerIntoItsHostInLowerCaseAndItsPort) {
    // The port defaults to 21, hosts are lowered, and the brackets around an IPv6 address are
    // dropped.
    const std::pair<const char*, ftp::HostAndPort> cases[] = {
        {"FTP.Example.com", {"ftp.example.com", 21}},
        {"10.0.0.5:2121", {"10.0.0.5", 2121}},
        {"[::1]", {"::1", 21}},
        {"[FE80::1]:990", {"fe80::1", 990}},
    };
    for (const auto& [server, expected] : cases) {
        const ftp::HostAndPort parts = ftp::hostAndPort(server);
        EXPECT_EQ(parts.host, expected.host) << server;
        EXPECT_EQ(parts.port, expected.port) << server;
    }
}

TEST(FtpPaths, EscapesEveryNameAndStartsFromTheRootOnlyWhenAsked) {
    // A leading backslash marks a folder from the root, which the URL writes as %2F; every name is
    // percent-escaped, including ?, # and %.
    const auto folder = ftp::parseFolder("\\in\\a b");
    ASSERT_TRUE(folder);
    EXPECT_EQ(ftp::folderUrl("h:21", *folder), "ftp://h:21/%2Fin/a%20b/");
    const auto file = ftp::resolveFile(*folder, "x?#%.txt");
    ASSERT_TRUE(file);
    EXPECT_EQ(ftp::fileUrl("h", *file), "ftp://h/%2Fin/a%20b/x%3F%23%25.txt");
    // A file name with folders of its own goes below the current folder, and the empty part from
    // the double slash drops out.
    const auto below = ftp::resolveFile(ftp::RemoteFolder{false, {"in"}}, "sub//doc.txt");
    ASSERT_TRUE(below);
    EXPECT_EQ(ftp::fileUrl("h", *below), "ftp://h/in/sub/doc.txt");
    // A leading slash in the file name starts from the root and leaves the current folder out.
    const auto fromRoot = ftp::resolveFile(ftp::RemoteFolder{false, {"in"}}, "/doc.txt");
    ASSERT_TRUE(fromRoot);
    EXPECT_EQ(ftp::fileUrl("h", *fromRoot), "ftp://h/%2Fdoc.txt");
    EXPECT_EQ(ftp::folderUrl("h", {}), "ftp://h/");
    // An empty name, or one ending in a slash, names no file.
    EXPECT_FALSE(ftp::resolveFile({}, ""));
    EXPECT_FALSE(ftp::resolveFile({}, "in/"));
}

TEST(FtpOptionsFromEnvironment, ReadsTlsAndTheCaFile) {
    ::setenv("QUON_FTP_TLS", "require", 1);
    ::setenv("QUON_FTP_CA_FILE", "/etc/quon/ca.pem", 1);
    // QUON_FTP_TLS set to require turns requireTls on and the CA file is taken as given; with both
    // unset, TLS is not required and the CA file is empty.
    FtpOptions options = ftpOptionsFromEnvironment();
    EXPECT_TRUE(options.requireTls);
    EXPECT_EQ(options.caFile, "/etc/quon/ca.pem");
    ::unsetenv("QUON_FTP_TLS");
    ::unsetenv("QUON_FTP_CA_FILE");
    options = ftpOptionsFromEnvironment();
    EXPECT_FALSE(options.requireTls);
    EXPECT_TRUE(options.caFile.empty());
}

TEST(FtpOptionsFromEnvironment, ReadsTheStallTimeoutInWholeSeconds) {
    const std::chrono::milliseconds byDefault = FtpOptions{}.stallTimeout;
    // Only whole seconds from 1 to 86400 are taken; zero, negative, non-numeric, empty or larger
    // values keep the default.
    const std::pair<const char*, std::chrono::milliseconds> cases[] = {
        {"2", std::chrono::seconds(2)},
        {"86400", std::chrono::hours(24)},
        {"0", byDefault},
        {"-5", byDefault},
        {"soon", byDefault},
        {"", byDefault},
        {"86401", byDefault},
    };
    for (const auto& [value, expected] : cases) {
        ::setenv("QUON_FTP_STALL_SECONDS", value, 1);
        EXPECT_EQ(ftpOptionsFromEnvironment().stallTimeout, expected) << value;
    }
    ::unsetenv("QUON_FTP_STALL_SECONDS");
    // With the variable unset the default holds as well.
    EXPECT_EQ(ftpOptionsFromEnvironment().stallTimeout, byDefault);
}

}  // namespace
}  // namespace quon
