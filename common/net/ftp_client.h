#pragma once
// The FTP client the signing engine fetches documents with and sends answers
// back through. A session is one logged-in control connection. Every call is
// bounded in time: a server that stops answering, or a transfer that stops
// moving, ends the call with an error instead of holding the engine.
//
// Secrets: the password is handed to the library and to nothing else. No
// error text, log line or status text of a session ever carries it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"

namespace quon {

// Where and as whom to log in. `server` is a host name or address, with
// ":port" when the server does not listen on FTP's own port ("[::1]:2121"
// for an IPv6 address).
struct FtpAccount {
    std::string server;
    std::string user;
    std::string password;
};

// Passive: the client opens the data connection (fetching, through
// firewalls). Active: the server connects back (sending answers back).
enum class FtpDataMode { Passive, Active };

struct FtpOptions {
    // Explicit FTPS (AUTH TLS): used whenever the server offers it; with
    // `requireTls` a server without it is refused. A failed check of the
    // server's certificate is never a reason to fall back to plain FTP.
    bool requireTls = false;
    std::string caFile;  // further trusted certificates (PEM), for a server with its own CA
    // A server whose certificate no trusted authority vouches for (one it
    // made itself) is trusted on first use: its public key is pinned here
    // (tls_pin_store.h) and required on every later connection, data
    // connections included. Not with `requireTls`, nor without a folder:
    // such a server is then refused.
    std::filesystem::path pinFolder;
    std::chrono::milliseconds connectTimeout{15'000};
    // No byte moved for this long ends a transfer; no answer to a command
    // for this long ends the command.
    std::chrono::milliseconds stallTimeout{30'000};
    // Once this turns true, a call in progress ends within about a second
    // (the program is closing); nothing: calls end only by their limits.
    std::shared_ptr<const std::atomic<bool>> abort;
};

// The options the programs run with: QUON_FTP_TLS=require makes TLS required,
// QUON_FTP_CA_FILE names further trusted certificates, QUON_FTP_STALL_SECONDS
// sets the stall timeout in whole seconds (1 to 86400; otherwise 30 s stays);
// certificates are pinned in `pinFolder`.
FtpOptions ftpOptionsFromEnvironment(std::filesystem::path pinFolder = {});

// A remote file as a lookup found it.
struct FtpLookup {
    enum class Kind { Found, NotFound, Failed } kind = Kind::Failed;
    std::uint64_t size = 0;
    // When it was last written, in seconds since 1970 (UTC), as the server's
    // MDTM gives it; nothing when the server does not tell.
    std::optional<std::int64_t> modified;
    std::string error;  // for Failed
};

// Folder and file names are given as the system keeps its texts (Windows-1253,
// as Param.ini holds them) and reach the server in UTF-8 when it announces
// UTF8 among its features, as they are otherwise.
class IFtpSession {
public:
    virtual ~IFtpSession() = default;
    // Later names are taken in `folder` ("" the login folder; "/x" from the
    // server's root; "\" is taken as "/").
    virtual Status changeFolder(const std::string& folder) = 0;
    virtual FtpLookup find(const std::string& name) = 0;
    // A byte-exact (binary) copy of `name` written to `localPath`, replacing
    // it, and flushed to disk. A transfer that fails or is cut short leaves
    // no file at `localPath`. The copy is of the file as long as it was when
    // the transfer began: one still being written may have grown since. `progress(done, total)` (total 0 when unknown)
    // is called now and then while bytes arrive.
    virtual Status fetch(const std::string& name, const std::filesystem::path& localPath,
                         const std::function<void(std::uint64_t, std::uint64_t)>& progress = {}) = 0;
    virtual Status remove(const std::string& name) = 0;
    // Sends `localFile` to the folder as `remoteName` (binary), replacing it.
    virtual Status put(const std::filesystem::path& localFile, const std::string& remoteName) = 0;
    // The server announced UTF8 at the login: names go to it in UTF-8.
    virtual bool namesInUtf8() const = 0;
};

class IFtpClient {
public:
    virtual ~IFtpClient() = default;
    // Sets up the library (the "Internet handle"); false when it cannot be.
    virtual bool open() = 0;
    // One login attempt. Nothing when it failed; `error` then says why
    // (never with the password).
    virtual std::unique_ptr<IFtpSession> connect(const FtpAccount& account, FtpDataMode mode, std::string& error) = 0;
};

// The client over libcurl.
std::unique_ptr<IFtpClient> makeCurlFtpClient(FtpOptions options);

}  // namespace quon
