/*
 * Runs the FTP server script as a child process and learns about it from two sources: the first
 * line it prints and the files it keeps in a temporary state folder. start() builds the command
 * line from the options, waits for a "port N" line and keeps N; later starts pass N back, so
 * restarts land on the same port. stop() only releases the child process. The counters,
 * certificate files and fingerprint are read from the state folder, which belongs to this object
 * and so survives stops and restarts.
 */
#include "support/ftp_server.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "support/child_process.h"

namespace quon::testing {

FtpServer::FtpServer(std::filesystem::path root, FtpServerOptions options)
    : root_(std::move(root)), options_(std::move(options)) {
    // port_ is still 0 here, so the first start passes --port 0 and takes the real port from the
    // script's first line.
    start();
}

FtpServer::~FtpServer() = default;

std::string FtpServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

FtpAccount FtpServer::account() const { return FtpAccount{address(), options_.user, options_.password}; }

std::filesystem::path FtpServer::certificate() const {
    if (options_.tls == FtpServerOptions::Tls::None) return {};
    // Without TLS the path is empty. With an authority, the file to trust is the authority's
    // certificate, not the server's own.
    const std::string name = options_.issuedByAuthority ? std::string("authority") : options_.certificate;
    return stateFolder_ / (name + ".pem");
}

std::string FtpServer::publicKeyFingerprint() const {
    if (options_.tls == FtpServerOptions::Tls::None) return {};
    std::ifstream in(stateFolder_ / (options_.certificate + ".sha256"));
    std::string line;
    std::getline(in, line);
    return line;
}

namespace {
// Reads one integer written by the server script; a missing or unreadable file gives 0.
int counted(const std::filesystem::path& file) {
    std::ifstream in(file);
    int count = 0;
    in >> count;
    return count;
}
}  // namespace

int FtpServer::logins() const { return counted(stateFolder_ / "logins"); }

int FtpServer::connections() const { return counted(stateFolder_ / "connections"); }

void FtpServer::uploadSlowly(const std::string& remotePath, const std::string& bytes, std::size_t piece,
                             std::chrono::milliseconds pause) const {
    // The bytes go through a file because the upload script takes a source path; the file is
    // overwritten on each call.
    const std::filesystem::path source = stateFolder_ / "upload";
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    const std::vector<std::string> argv{
        QUON_FTP_PYTHON, QUON_FTP_UPLOAD_SCRIPT, "--port",     std::to_string(port_),
        "--user",        options_.user,          "--password", options_.password,
        "--source",      source.string(),        "--target",   remotePath,
        "--piece",       std::to_string(piece),  "--pause-ms", std::to_string(pause.count())};
    ChildProcess upload(argv);
    // Rounded up: 10 bytes in pieces of 4 make 3 chunks.
    const auto chunks = (bytes.size() + piece - 1) / std::max<std::size_t>(piece, 1);
    // The wait grows with the pauses: 3 chunks with a 200 ms pause allow 30.6 s.
    const auto line = upload.readLine(std::chrono::seconds(30) + pause * static_cast<long>(chunks));
    // Only a "done" line in time counts as success; silence, a timeout or any other line throws.
    if (!line || *line != "done") throw std::runtime_error("the slow upload of " + remotePath + " did not finish");
}

// Only the child process goes; port_ and the state folder stay, so start() reuses both.
void FtpServer::stop() { process_.reset(); }

void FtpServer::restart(FtpServerOptions options) {
    stop();
    // The new options cannot change the credentials: the user and password of the first start
    // carry over.
    options.user = options_.user;
    options.password = options_.password;
    options_ = std::move(options);
    start();
}

void FtpServer::start() {
    // Calling start on a running server does nothing.
    if (process_) return;
    std::vector<std::string> argv{
        QUON_FTP_PYTHON, QUON_FTP_SERVER_SCRIPT, "--root",         root_.string(),
        "--user",        options_.user,          "--password",     options_.password,
        "--port",        std::to_string(port_),  "--state-folder", stateFolder_.path().string()};
    // The certificate flags are passed only with TLS; without it, issuedByAuthority and
    // otherDataCertificate have no effect.
    if (options_.tls != FtpServerOptions::Tls::None) {
        argv.insert(argv.end(), {"--tls", options_.tls == FtpServerOptions::Tls::Required ? "required" : "optional",
                                 "--certificate", options_.certificate, "--certificate-for", options_.certificateFor});
        if (options_.issuedByAuthority) argv.push_back("--issued-by-authority");
        if (options_.otherDataCertificate) argv.push_back("--other-data-certificate");
    }
    if (options_.stallAfterBytes > 0)
        argv.insert(argv.end(), {"--stall-after", std::to_string(options_.stallAfterBytes)});
    if (options_.refuseDelete) argv.push_back("--refuse-delete");
    if (!options_.growOnFirstFetch.empty())
        argv.insert(argv.end(), {"--grow-on-first-fetch", options_.growOnFirstFetch});
    if (!options_.handOver.empty()) argv.insert(argv.end(), {"--hand-over", options_.handOver.string()});
    if (options_.legacyNames) argv.push_back("--legacy-names");

    auto process = std::make_unique<ChildProcess>(argv);
    const auto line = process->readLine(std::chrono::seconds(20));
    // The script must print "port <n>" within 20 s; for "port 2121", port_ becomes 2121.
    if (!line || line->rfind("port ", 0) != 0)
        throw std::runtime_error("the FTP server did not start (" QUON_FTP_SERVER_SCRIPT ")");
    port_ = std::stoi(line->substr(5));
    // process_ is set only after a good start, so a failed start leaves running() false.
    process_ = std::move(process);
}

}  // namespace quon::testing
