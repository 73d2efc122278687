/*
 * Decides whether a TLS server's certificate is accepted by its pin file. admit() reads the file
 * and lets judge() compare the fingerprint with it; on first use it writes the file through
 * write(). Each write happens under the folder's lock file, and the file is read again once the
 * lock is held, so two processes meeting the same server at once pin only one key. A file that
 * cannot be read, or has a line that cannot be used, refuses an unvouched certificate and leaves a
 * vouched one accepted.
 */
#include "common/net/tls_pin_store.h"

#include <algorithm>
#include <chrono>

#include "common/file_lock.h"
#include "common/log.h"
#include "common/net/tls_pin.h"
#include "common/private_files.h"
#include "common/text_file.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPinWord = "public-key-sha256";
constexpr std::string_view kVouchedWord = "trusted-authority";
constexpr const char* kLockName = "pins.lock";
// A holder reads or writes one small file.
constexpr auto kLockWait = std::chrono::seconds(5);
// How much of a line that cannot be used the message repeats.
constexpr std::size_t kShownLineLength = 60;

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A host with ":" is an IPv6 address and is bracketed so the port stays apart: "::1" and 21 give
// "[::1]:21".
std::string serverName(const std::string& host, int port) {
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string deleteToAccept(const fs::path& file, const std::string& certificate) {
    return "If the server was given " + certificate + " on purpose, delete " + file.string() +
           " to accept it at the next connection.";
}

}  // namespace

TlsPinStore::TlsPinStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path TlsPinStore::fileOf(const std::string& host, int port) const {
    // The host as given, with no brackets: "ftp.example.com" and 21 give "ftp.example.com_21.pin".
    return folder_ / (host + "_" + std::to_string(port) + ".pin");
}

Result<TlsPinStore::Entry> TlsPinStore::read(const fs::path& file) const {
    std::error_code ec;
    // A file that is not there is an empty entry, that is, first use; when its existence cannot be
    // checked, readFile's failure is returned instead.
    if (!fs::exists(file, ec) && !ec) return Entry{};
    auto text = readFile(file);
    if (!text) return Result<Entry>::failure(text.error());
    Entry entry;
    const std::vector<std::string> lines = splitLines(skipByteOrderMark(*text));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i]);
        if (line.empty() || line.front() == '#') continue;
        if (line == kVouchedWord) {
            entry.vouched = true;
            continue;
        }
        // The word must be followed by a blank, so "public-key-sha256AB:..." falls through to the
        // error below, as does a fingerprint parseFingerprint refuses.
        if (line.starts_with(kPinWord) && line.size() > kPinWord.size() &&
            (line[kPinWord.size()] == ' ' || line[kPinWord.size()] == '\t')) {
            if (auto key = parseFingerprint(trimmed(line.substr(kPinWord.size())))) {
                entry.keys.push_back(*key);
                continue;
            }
        }
        return Result<Entry>::failure(
            file.string() + ", line " + std::to_string(i + 1) + ": cannot use \"" +
            std::string(line.substr(0, kShownLineLength)) + (line.size() > kShownLineLength ? "..." : "") +
            "\" (a line is \"" + std::string(kPinWord) + "\" and a SHA-256 fingerprint, or \"" +
            std::string(kVouchedWord) + "\"); the server is refused until the line is mended, or the file deleted " +
            "to accept the server's certificate at the next connection");
    }
    return entry;
}

TlsVerdict TlsPinStore::judge(const fs::path& file, const Entry& entry, const std::string& fingerprint) const {
    // Stored keys are in parseFingerprint's upper-case form with ":", so the fingerprint given
    // must be in that form to match.
    if (std::find(entry.keys.begin(), entry.keys.end(), fingerprint) != entry.keys.end()) return {true, {}};
    if (entry.vouched)
        return {false, "the server's certificate (public key SHA-256 " + fingerprint +
                           ") is not vouched for by a trusted authority, as its earlier ones were: refused. " +
                           deleteToAccept(file, "this certificate")};
    // judge is only called on a non-empty entry, and one that is not vouched holds at least one
    // key, so front() has an element.
    return {false, "the server's certificate has changed since its first use: its public key's SHA-256 is now " +
                       fingerprint + ", where " + entry.keys.front() + " was pinned: refused. " +
                       deleteToAccept(file, "a new certificate")};
}

Status TlsPinStore::write(const fs::path& file, const std::string& server, const std::string& line) const {
    const std::string head =
        line == kVouchedWord
            ? "# The FTP server " + server + " showed a certificate a trusted authority vouches for (" +
                  logTimeStamp() +
                  "):\n# from now on only such certificates are accepted from it. Delete this file to accept\n"
                  "# one no authority vouches for, pinned at its first use.\n"
            : "# The FTP server " + server + " showed a certificate no trusted authority vouches for; its\n" +
                  "# public key was pinned at its first use (" + logTimeStamp() +
                  "). Delete this file to accept another\n# certificate at the next connection.\n";
    // The file is replaced whole, so the vouched note drops any key lines it held, and the comment
    // head is written anew.
    return replacePrivateFile(file, head + line + "\n");
}

TlsVerdict TlsPinStore::admit(const std::string& host, int port, const std::string& fingerprint, bool vouched) {
    const fs::path file = fileOf(host, port);
    const std::string server = serverName(host, port);
    auto entry = read(file);
    if (vouched) {
        // Works as it always did; the note only keeps later unvouched ones out.
        if (!entry || entry->vouched) return {true, {}};
        Status noted = makePrivateFolder(folder_);
        if (noted) {
            auto held = FileLock::acquire(folder_ / kLockName, kLockWait);
            // Read again under the lock, since another process may have written the note
            // meanwhile; the lock is released at the end of this block.
            entry = read(file);
            if (!held) noted = Status::failure(held.error());
            else if (entry && !entry->vouched)
                noted = write(file, server, std::string(kVouchedWord));
            else
                return {true, {}};
        }
        if (noted)
            logLine("FTP server " + server +
                    ": a trusted authority vouches for its certificate; from now on only such are accepted from it (" +
                    file.string() + ")");
        else
            logError("FTP server " + server + ": " + noted.error());
        // A note that could not be written is only logged: the vouched certificate is still
        // accepted.
        return {true, {}};
    }
    // An unreadable or unusable file refuses an unvouched certificate, with the reason read()
    // gave.
    if (!entry) return {false, entry.error()};
    if (!entry->empty()) return judge(file, *entry, fingerprint);

    // First use, unless another process has just pinned a key.
    const auto cannotPin = [&](const std::string& why) {
        return TlsVerdict{false, "the server's certificate (public key SHA-256 " + fingerprint +
                                     "), which no trusted authority vouches for, cannot be pinned: " + why +
                                     ": refused"};
    };
    if (Status made = makePrivateFolder(folder_); !made) return cannotPin(made.error());
    auto held = FileLock::acquire(folder_ / kLockName, kLockWait);
    if (!held) return cannotPin(held.error());
    // Read again under the lock, so a key pinned meanwhile by another process is judged rather
    // than overwritten.
    entry = read(file);
    if (!entry) return {false, entry.error()};
    if (!entry->empty()) return judge(file, *entry, fingerprint);
    if (Status pinned = write(file, server, std::string(kPinWord) + " " + fingerprint); !pinned)
        return cannotPin(pinned.error());
    logWarning("FTP server " + server +
               ": no trusted authority vouches for its certificate; accepted at its first use, its public key's "
               "SHA-256 " +
               fingerprint + " pinned in " + file.string());
    return {true, {}};
}

}  // namespace quon
