#include "common/net/ftp_client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/codec.h"
#include "common/net/ftp_paths.h"
#include "common/net/tls_pin.h"
#include "common/net/tls_pin_store.h"
#include "common/number_text.h"
#include "common/private_files.h"

namespace quon {
namespace fs = std::filesystem;
namespace {

CURLcode initialiseLibrary() {
    static std::once_flag once;
    static CURLcode result = CURLE_FAILED_INIT;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return result;
}

// Whole seconds, rounded up, at least one: the unit of curl's stall options.
long wholeSeconds(std::chrono::milliseconds time) {
    return std::max<long>(1, static_cast<long>((time.count() + 999) / 1000));
}

// libcurl 7.87 and 7.88 (Debian 12's) set up no TLS on an active-mode data
// connection, so the server refuses every transfer. Over TLS such a session
// opens its data connections itself instead: still encrypted, only the other
// direction.
bool activeModeLosesTls() {
    const auto* info = curl_version_info(CURLVERSION_NOW);
    return info && info->version_num >= 0x075700 && info->version_num < 0x080000;
}

// A server could echo what it was sent; no text of a session carries the
// password. A password of one to three characters cannot be told from
// ordinary text and is left alone.
std::string withoutSecret(std::string text, const std::string& secret) {
    if (secret.size() < 4) return text;
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

// The SSL_CTX libcurl hands to CURLOPT_SSL_CTX_FUNCTION is OpenSSL's only
// when libcurl is built on OpenSSL.
bool tlsIsOpenSsl() {
    const auto* info = curl_version_info(CURLVERSION_NOW);
    return info && info->ssl_version && std::strncmp(info->ssl_version, "OpenSSL/", 8) == 0;
}

bool isIpAddress(const std::string& host) {
    unsigned char address[16];
    return ::inet_pton(AF_INET, host.c_str(), address) == 1 || ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

std::string shown(const ftp::RemoteFolder& folder) {
    std::string text = folder.fromRoot ? "/" : "";
    for (const auto& name : folder.names) text += name + "/";
    return text;
}
std::string shown(const ftp::RemoteFile& file) { return shown(file.folder) + file.name; }

std::string errnoText(const fs::path& path, int err) { return path.string() + ": " + std::strerror(err); }

// Where fetched bytes go: a private temporary file beside the local path.
struct Sink {
    int fd = -1;
    int error = 0;
    std::uint64_t written = 0;
};

// What a request without a transfer hands over ("Content-Length" lines of a
// size lookup) is dropped: libcurl would write it to the program's output.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// The server's answers to a request, line by line (a FEAT's features).
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// A feature line of a FEAT answer is one blank, the feature, its parameters.
bool announcesUtf8(const std::string& answers) {
    std::size_t start = 0;
    while (start < answers.size()) {
        std::size_t end = answers.find('\n', start);
        if (end == std::string::npos) end = answers.size();
        std::string line = answers.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 5 || line[0] != ' ') continue;
        if (upperAscii(line.substr(1, line.find(' ', 1) - 1)) == "UTF8") return true;
    }
    return false;
}

size_t writeToSink(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<Sink*>(target);
    const size_t total = size * count;
    for (size_t done = 0; done < total;) {
        const ssize_t n = ::write(sink->fd, data + done, total - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            sink->error = n < 0 ? errno : EIO;
            return 0;  // curl ends the transfer with a write error
        }
        done += static_cast<size_t>(n);
    }
    sink->written += total;
    return total;
}

using Clock = std::chrono::steady_clock;
using ProgressReport = std::function<void(std::uint64_t, std::uint64_t)>;

// One request's view of its bytes: ends a transfer that stops moving, and
// tells the caller how a fetch goes. libcurl's own speed check averages over
// several seconds and would let a stalled transfer run that much longer.
struct TransferWatch {
    std::chrono::milliseconds stallTimeout{};
    Clock::time_point lastMove = Clock::now();
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    bool stalled = false;
    const ProgressReport* report = nullptr;
    const std::atomic<bool>* abort = nullptr;
};

int watchTransfer(void* target, curl_off_t downTotal, curl_off_t downNow, curl_off_t, curl_off_t upNow) {
    auto* watch = static_cast<TransferWatch*>(target);
    // libcurl calls this while it connects and waits for answers too.
    if (watch->abort && watch->abort->load()) return 1;
    const auto now = Clock::now();
    if (downNow != watch->lastDown || upNow != watch->lastUp) {
        const bool downMoved = downNow != watch->lastDown;
        watch->lastMove = now;
        watch->lastDown = downNow;
        watch->lastUp = upNow;
        if (downMoved && watch->report && *watch->report) {
            try {
                (*watch->report)(static_cast<std::uint64_t>(downNow),
                                 static_cast<std::uint64_t>(std::max<curl_off_t>(downTotal, 0)));
            } catch (...) {
                return 1;  // never through libcurl's C frames: the transfer ends instead
            }
        }
        return 0;
    }
    // Before the first byte, connecting and each answer have their own limits.
    if (downNow == 0 && upNow == 0) return 0;
    if (now - watch->lastMove < watch->stallTimeout) return 0;
    watch->stalled = true;
    return 1;
}

// A name of its own beside `target`, created 0660 and open for writing.
Result<std::pair<fs::path, int>> createTemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                                        std::to_string(counter++) + ".part");
        const int fd = openPrivateDescriptor(path, O_WRONLY | O_EXCL);
        if (fd >= 0) return std::make_pair(path, fd);
        if (errno != EEXIST) return Result<std::pair<fs::path, int>>::failure(errnoText(path, errno));
    }
    return Result<std::pair<fs::path, int>>::failure(target.string() + ": no free temporary name beside it");
}

// A rename is on disk only once its folder is.
void syncFolderOf(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

class CurlFtpSession : public IFtpSession {
public:
    CurlFtpSession(CURL* curl, std::string server, FtpAccount account, FtpDataMode mode, FtpOptions options)
        : curl_(curl),
          server_(std::move(server)),
          address_(ftp::hostAndPort(server_)),
          account_(std::move(account)),
          mode_(mode),
          options_(std::move(options)),
          pins_(options_.pinFolder),
          firstUse_(!options_.requireTls && !options_.pinFolder.empty() && tlsIsOpenSsl()) {}
    ~CurlFtpSession() override { curl_easy_cleanup(curl_); }
    CurlFtpSession(const CurlFtpSession&) = delete;
    CurlFtpSession& operator=(const CurlFtpSession&) = delete;

    // The login, then the server's features: names go to a server that
    // announces UTF8 in UTF-8 (switched on for those that want OPTS first;
    // one that refuses OPTS still takes them). A server without FEAT
    // announces nothing.
    Status login() {
        std::string answers;
        if (Status done = performWithCommand("*FEAT", &answers); !done) return done;
        if (!announcesUtf8(answers)) return success();
        utf8Names_ = true;
        return performWithCommand("*OPTS UTF8 ON", nullptr);
    }

    bool namesInUtf8() const override { return utf8Names_; }

    Status changeFolder(const std::string& folder) override {
        auto parsed = ftp::parseFolder(onServer(folder));
        if (!parsed) return Status::failure(parsed.error());
        prepare(ftp::folderUrl(server_, *parsed));
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        // A folder that cannot be entered leaves the session where it was,
        // as a refused CWD does.
        if (auto done = perform("changing to " + shown(*parsed)); !done) return done;
        folder_ = std::move(parsed.value());
        return success();
    }

    FtpLookup find(const std::string& name) override {
        FtpLookup lookup;
        auto file = ftp::resolveFile(folder_, onServer(name));
        if (!file) {
            lookup.error = file.error();
            return lookup;
        }
        prepare(ftp::fileUrl(server_, *file));
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);    // SIZE, no transfer
        curl_easy_setopt(curl_, CURLOPT_FILETIME, 1L);  // and MDTM
        const CURLcode rc = curl_easy_perform(curl_);
        if (rc == CURLE_REMOTE_FILE_NOT_FOUND) {
            lookup.kind = FtpLookup::Kind::NotFound;
            return lookup;
        }
        curl_off_t size = -1;
        if (rc == CURLE_OK) curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        if (rc != CURLE_OK) {
            lookup.error = describe("looking up " + shown(*file), rc);
        } else if (size < 0) {
            lookup.error = withoutSecret(server_ + ": looking up " + shown(*file) + ": the server gives no size",
                                         account_.password);
        } else {
            lookup.kind = FtpLookup::Kind::Found;
            lookup.size = static_cast<std::uint64_t>(size);
            curl_off_t modified = -1;
            if (curl_easy_getinfo(curl_, CURLINFO_FILETIME_T, &modified) == CURLE_OK && modified >= 0)
                lookup.modified = static_cast<std::int64_t>(modified);
        }
        return lookup;
    }

    Status fetch(const std::string& name, const fs::path& localPath, const ProgressReport& progress) override {
        auto file = ftp::resolveFile(folder_, onServer(name));
        if (!file) return Status::failure(file.error());
        auto temporary = createTemporaryBeside(localPath);
        if (!temporary) return Status::failure(temporary.error());
        const auto [partPath, fd] = temporary.value();
        Sink sink{fd};
        Status fetched = receive(*file, localPath, sink, progress);
        if (fetched && ::fsync(fd) != 0) fetched = Status::failure(errnoText(localPath, errno));
        if (::close(fd) != 0 && fetched) fetched = Status::failure(errnoText(localPath, errno));
        if (fetched && ::rename(partPath.c_str(), localPath.c_str()) != 0)
            fetched = Status::failure(errnoText(localPath, errno));
        if (!fetched) {
            (void)::unlink(partPath.c_str());
            return fetched;
        }
        syncFolderOf(localPath);
        return success();
    }

    Status remove(const std::string& name) override {
        auto file = ftp::resolveFile(folder_, onServer(name));
        if (!file) return Status::failure(file.error());
        // DELE after curl has changed into the file's folder; the name is a
        // checked one, so it cannot carry a second command.
        const std::string command = "DELE " + file->name;
        curl_slist* commands = curl_slist_append(nullptr, command.c_str());
        if (!commands) return Status::failure("out of memory");
        prepare(ftp::folderUrl(server_, file->folder));
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, commands);
        Status done = perform("deleting " + shown(*file));
        curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, nullptr);
        curl_slist_free_all(commands);
        return done;
    }

    Status put(const fs::path& localFile, const std::string& remoteName) override {
        auto file = ftp::resolveFile(folder_, onServer(remoteName));
        if (!file) return Status::failure(file.error());
        std::FILE* source = std::fopen(localFile.c_str(), "rb");
        if (!source) return Status::failure(errnoText(localFile, errno));
        struct stat st {};
        if (::fstat(::fileno(source), &st) != 0 || !S_ISREG(st.st_mode)) {
            const int err = errno ? errno : EINVAL;
            std::fclose(source);
            return Status::failure(errnoText(localFile, err));
        }
        prepare(ftp::fileUrl(server_, *file));
        curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl_, CURLOPT_READDATA, source);
        curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
        Status done = perform("sending " + shown(*file));
        curl_easy_setopt(curl_, CURLOPT_READDATA, nullptr);
        std::fclose(source);
        return done;
    }

private:
    // A name as the server takes it.
    std::string onServer(const std::string& name) const { return utf8Names_ ? win1253ToUtf8(name) : name; }

    // Every request starts from the same options. curl_easy_reset keeps the
    // open connection, so the session stays logged in between calls.
    void prepare(const std::string& url) {
        curl_easy_reset(curl_);
        errorText_[0] = '\0';
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl_, CURLOPT_USERNAME, account_.user.c_str());
        curl_easy_setopt(curl_, CURLOPT_PASSWORD, account_.password.c_str());
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorText_);
        curl_easy_setopt(curl_, CURLOPT_PROXY, "");  // a direct connection, whatever the environment says
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, discard);

        // Bounded waits: connecting, each answer, the server calling back in
        // active mode, and a transfer that stops moving.
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
        curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, wholeSeconds(options_.stallTimeout));
        curl_easy_setopt(curl_, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(options_.stallTimeout.count()));
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, wholeSeconds(options_.stallTimeout));
        watch_ = TransferWatch{options_.stallTimeout};
        watch_.abort = options_.abort.get();
        curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, watchTransfer);
        curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, &watch_);

        // TLS when the server has it (or always, when required), checked
        // every time: a certificate that fails the check ends the call.
        curl_easy_setopt(curl_, CURLOPT_USE_SSL, options_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY);
        curl_easy_setopt(curl_, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
        // The file takes the place of libcurl's bundle; its certificates
        // folder (/etc/ssl/certs on Debian, the same system certificates)
        // stays in use, so the system's authorities are still trusted.
        if (!options_.caFile.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, options_.caFile.c_str());
        // Called for every TLS connection, control and data: tells that this
        // server speaks TLS, and hands the check to checkServer.
        trustProblem_.clear();
        curl_easy_setopt(curl_, CURLOPT_SSL_CTX_DATA, this);
        const bool hooked = curl_easy_setopt(curl_, CURLOPT_SSL_CTX_FUNCTION, prepareTls) == CURLE_OK;
        if (!hooked) usesTls_ = true;
        // With trust on first use, checkServer checks the host name with the
        // authority's signature: a pinned certificate is the server's own,
        // whatever name it was made for.
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, hooked && firstUse_ ? 0L : 2L);

        const bool active = mode_ == FtpDataMode::Active &&
                            !(activeModeLosesTls() && (usesTls_ || options_.requireTls));
        if (active) curl_easy_setopt(curl_, CURLOPT_FTPPORT, "-");
    }

    static CURLcode prepareTls(CURL*, void* context, void* target) {
        auto* session = static_cast<CurlFtpSession*>(target);
        session->usesTls_ = true;
        if (session->firstUse_) SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), checkServer, session);
        return CURLE_OK;
    }

    // OpenSSL's check of the server's certificate, in every handshake of the
    // session. One a trusted authority vouches for, for this host, passes as
    // it would without this; any other passes only with the key pinned for
    // this server (pinned now, at its first use), and only with the key the
    // session's first such handshake showed: a data connection is bound to
    // the certificate its login was made over. A resumed TLS session (data
    // connections resume the login's) is checked no further: only the
    // server it was made with can resume it.
    static int checkServer(X509_STORE_CTX* store, void* target) {
        auto* session = static_cast<CurlFtpSession*>(target);
        try {
            return session->admitServer(store) ? 1 : 0;
        } catch (...) {
            session->trustProblem_ = "the server's certificate could not be checked";
            return 0;  // never through OpenSSL's C frames
        }
    }

    bool admitServer(X509_STORE_CTX* store) {
        X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(store);
        const std::string& host = address_.host;
        if (isIpAddress(host)) {
            X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
        } else {
            X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
        }
        const bool vouched = X509_verify_cert(store) == 1;
        const std::optional<std::string> key = publicKeyFingerprint(X509_STORE_CTX_get0_cert(store));
        if (vouched) {
            if (key) (void)pins_.admit(host, address_.port, *key, true);
            if (!sessionKey_) sessionKey_ = std::string();  // vouched for at the login
            return true;
        }
        if (!key) {
            trustProblem_ = "the server's certificate holds no public key that can be read: refused";
            return false;
        }
        if (sessionKey_ && *sessionKey_ != *key) {
            trustProblem_ = "the server showed a certificate with the public key SHA-256 " + *key +
                            " on a connection of a session logged in over " +
                            (sessionKey_->empty() ? std::string("one a trusted authority vouches for")
                                                  : "another one (" + *sessionKey_ + ")") +
                            ": refused";
            return false;
        }
        const TlsVerdict verdict = pins_.admit(host, address_.port, *key, false);
        if (!verdict.accepted) {
            trustProblem_ = verdict.problem;
            return false;
        }
        sessionKey_ = *key;
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return true;
    }

    Status receive(const ftp::RemoteFile& file, const fs::path& localPath, Sink& sink, const ProgressReport& progress) {
        prepare(ftp::fileUrl(server_, file));
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, writeToSink);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
        watch_.report = &progress;
        const std::string what = "fetching " + shown(file);
        const CURLcode rc = curl_easy_perform(curl_);
        watch_.report = nullptr;
        if (rc != CURLE_OK) {
            if (sink.error != 0) return Status::failure(what + ": " + errnoText(localPath, sink.error));
            return Status::failure(describe(what, rc));
        }
        curl_off_t expected = -1;
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        if (expected >= 0 && static_cast<std::uint64_t>(expected) != sink.written)
            return Status::failure(server_ + ": " + what + ": " + std::to_string(sink.written) + " of " +
                                   std::to_string(expected) + " bytes arrived");
        return success();
    }

    // A request on the login folder that sends `command` (a leading "*": its
    // refusal is no failure); the server's answers go to `answers`.
    Status performWithCommand(const char* command, std::string* answers) {
        curl_slist* commands = curl_slist_append(nullptr, command);
        if (!commands) return Status::failure("out of memory");
        prepare(ftp::folderUrl(server_, {}));
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl_, CURLOPT_QUOTE, commands);
        if (answers) {
            curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, collect);
            curl_easy_setopt(curl_, CURLOPT_HEADERDATA, answers);
        }
        Status done = perform("logging in");
        curl_easy_setopt(curl_, CURLOPT_QUOTE, nullptr);
        curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, discard);
        curl_slist_free_all(commands);
        return done;
    }

    Status perform(const std::string& what) {
        const CURLcode rc = curl_easy_perform(curl_);
        if (rc == CURLE_OK) return success();
        return Status::failure(describe(what, rc));
    }

    std::string describe(const std::string& what, CURLcode rc) const {
        const std::string reason = watch_.stalled
                                       ? "no data moved for " + std::to_string(options_.stallTimeout.count()) + " ms"
                                   : !trustProblem_.empty()
                                       ? trustProblem_
                                       : std::string(errorText_[0] ? errorText_ : curl_easy_strerror(rc));
        return withoutSecret(server_ + ": " + what + ": " + reason, account_.password);
    }

    CURL* curl_;
    const std::string server_;  // checked: a host and port only
    const ftp::HostAndPort address_;
    const FtpAccount account_;
    const FtpDataMode mode_;
    const FtpOptions options_;
    TlsPinStore pins_;
    const bool firstUse_;  // trust on first use (FtpOptions::pinFolder)
    // The key of the certificate the session's first handshake was accepted
    // with, when no authority vouched for it; empty when one did.
    std::optional<std::string> sessionKey_;
    std::string trustProblem_;  // why the last request's server was refused
    ftp::RemoteFolder folder_;
    bool usesTls_ = false;
    bool utf8Names_ = false;
    TransferWatch watch_;
    char errorText_[CURL_ERROR_SIZE] = {};
};

class CurlFtpClient : public IFtpClient {
public:
    explicit CurlFtpClient(FtpOptions options) : options_(std::move(options)) {}

    bool open() override { return initialiseLibrary() == CURLE_OK; }

    std::unique_ptr<IFtpSession> connect(const FtpAccount& account, FtpDataMode mode, std::string& error) override {
        if (initialiseLibrary() != CURLE_OK) {
            error = "libcurl could not be set up";
            return nullptr;
        }
        auto server = ftp::checkedServer(account.server);
        if (!server) {
            error = server.error();
            return nullptr;
        }
        if (!ftp::checkedName(account.user) || !ftp::checkedName(account.password)) {
            error = "the FTP user name or password holds a line break or NUL";
            return nullptr;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            error = "libcurl could not start a session";
            return nullptr;
        }
        auto session = std::make_unique<CurlFtpSession>(curl, server.value(), account, mode, options_);
        if (auto loggedIn = session->login(); !loggedIn) {
            error = loggedIn.error();
            return nullptr;
        }
        return session;
    }

private:
    const FtpOptions options_;
};

}  // namespace

std::unique_ptr<IFtpClient> makeCurlFtpClient(FtpOptions options) {
    return std::make_unique<CurlFtpClient>(std::move(options));
}

}  // namespace quon
