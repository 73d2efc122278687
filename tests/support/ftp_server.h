#pragma once
// An FTP server on loopback (ftp_server.py over Debian's python3-pyftpdlib)
// serving a folder of the test's to one user with full rights: passive data
// ports on 127.0.0.1, active mode back to 127.0.0.1. Stopped when it goes
// out of scope.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/net/ftp_client.h"
#include "support/temp_dir.h"

namespace quon::testing {

class ChildProcess;

struct FtpServerOptions {
    std::string user = "quon";
    std::string password = "ftp-test-password";
    // Explicit FTPS with a self-signed certificate for 127.0.0.1 (see
    // FtpServer::certificate): offered, or required on the control and the
    // data connections.
    enum class Tls { None, Optional, Required } tls = Tls::None;
    // Which certificate: each name is another certificate with a key of its
    // own, made at the first start that names it and kept from then on (that
    // start decides what it is): self-signed, or with `issuedByAuthority`
    // issued by an authority of this server's own (FtpServer::certificate);
    // for `certificateFor` (and localhost).
    std::string certificate = "cert";
    bool issuedByAuthority = false;
    std::string certificateFor = "127.0.0.1";
    // Data connections show another certificate than the control connection
    // (a man in the middle of the data connections only).
    bool otherDataCertificate = false;
    // More than 0: every download sends this many bytes, then nothing more
    // while the data connection stays open.
    std::uint64_t stallAfterBytes = 0;
    // DELE is answered 550.
    bool refuseDelete = false;
    // The first download appends this to its file before sending it: the
    // file grows between its lookup and its fetch.
    std::string growOnFirstFetch;
    // A point-of-sale program that writes its next document the moment it
    // sees the answer: when B.Out arrives, the first file of this folder (in
    // name order) becomes B.txt beside it before the upload is answered.
    std::filesystem::path handOver;
    // The server does not announce UTF8: names are the bytes they were sent as.
    bool legacyNames = false;
};

class FtpServer {
public:
    // Started and listening (throws std::runtime_error when it does not come up).
    explicit FtpServer(std::filesystem::path root, FtpServerOptions options = {});
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    const std::filesystem::path& root() const { return root_; }
    int port() const { return port_; }
    // "127.0.0.1:<port>".
    std::string address() const;
    // The address, user and password to log in with.
    FtpAccount account() const;
    // The certificate (PEM) to pass as FtpOptions::caFile: the server's own,
    // or the authority's that issued it; empty without TLS.
    std::filesystem::path certificate() const;
    // The SHA-256 of the server's certificate's public key, "AB:CD:..."
    // (computed by the server script); empty without TLS.
    std::string publicKeyFingerprint() const;
    // Successful logins since this server was first started.
    int logins() const;
    // Control connections accepted since this server was first started.
    int connections() const;
    // Uploads `bytes` as `remotePath` (below the login folder) as a till on a
    // slow line does: `piece` bytes at a time, a pause after each; returns
    // once the server has them all (throws std::runtime_error when not).
    void uploadSlowly(const std::string& remotePath, const std::string& bytes, std::size_t piece,
                      std::chrono::milliseconds pause) const;

    // Down: connections to its port are refused until start().
    void stop();
    // Up again on the same port, with the same certificate.
    void start();
    // Stopped and started again on the same port with other options (the
    // same user and password): the same server, behaving otherwise.
    void restart(FtpServerOptions options);
    bool running() const { return process_ != nullptr; }

private:
    std::filesystem::path root_;
    FtpServerOptions options_;
    TempDir stateFolder_;  // the certificate, the login count
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace quon::testing
