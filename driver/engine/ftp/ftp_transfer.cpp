/*
 * Carries out a source's three FTP exchanges: fetching its file, deleting it, and sending an
 * answer back. Each one goes through openAndConnect, which opens the library, logs in once and
 * enters the source's folder, naming every stage in the status window and repainting it. Failures
 * go to the deps' log when one is given, else to the error log. A fetch is kept only when the file
 * is found and not empty, the caller's `whole` test agrees, and the local size matches what the
 * server gave both before and after the transfer.
 */
#include "driver/engine/ftp/ftp_transfer.h"

#include <chrono>

#include "common/log.h"
#include "driver/engine/ftp/ftp_texts.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// Only opening the library is retried; the login that follows is tried once.
constexpr int kOpenAttempts = 3;
// The stage label is repainted at most this often while bytes arrive.
constexpr auto kProgressRepaint = std::chrono::milliseconds(200);

void logFailure(const FtpTransferDeps& d, const FtpSource& source, const std::string& step, const std::string& why) {
    const std::string text = "FTP " + describeFtpSource(source) + ": " + step + ": " + why;
    if (d.log) d.log(text);
    else
        logError(text);
}

// Steps 1 and 2 of both exchanges: the library, then one login.
std::unique_ptr<IFtpSession> openAndConnect(const FtpTransferDeps& d, const FtpSource& source, FtpDataMode mode) {
    bool opened = false;
    // The loop ends at the first success, and each try shows the label, then the label with OK or
    // failure.
    for (int attempt = 0; attempt < kOpenAttempts && !opened; ++attempt) {
        d.view.setStage(ftp_text::kOpening);
        d.view.repaint();
        opened = d.client.open();
        d.view.setStage(std::string(ftp_text::kOpening) + (opened ? ftp_text::kOpenOk : ftp_text::kOpenFailed));
        d.view.repaint();
    }
    if (!opened) {
        logFailure(d, source, "open", "the FTP library could not be set up");
        return nullptr;
    }
    d.view.setStage(ftp_text::kAccess + source.account.server);
    d.view.repaint();
    std::string error;
    std::unique_ptr<IFtpSession> session = d.client.connect(source.account, mode, error);
    if (!session) {
        d.view.setStage(ftp_text::kConnectFailed);
        d.view.repaint();
        logFailure(d, source, "login", error);
        return nullptr;
    }
    d.view.setStage(ftp_text::kConnected);
    d.view.repaint();
    // A folder that cannot be entered shows in the next step.
    if (Status entered = session->changeFolder(source.folder); !entered)
        logFailure(d, source, "folder", entered.error());
    return session;
}

}  // namespace

FtpFetch FtpGetFileQuon(const FtpTransferDeps& d, const FtpSource& source, const fs::path& saveTo,
                        const std::function<bool(const FtpLookup&)>& whole, FtpLookup* lookup) {
    std::unique_ptr<IFtpSession> session = openAndConnect(d, source, FtpDataMode::Passive);
    if (!session) return FtpFetch::NoConnection;
    d.view.setStage(ftp_text::kReading);
    d.view.repaint();
    const FtpLookup found = session->find(source.file);
    // The lookup is copied out before any check, so the caller sees size and time even when the
    // exchange stops here.
    if (lookup) *lookup = found;
    if (found.kind == FtpLookup::Kind::Failed) {
        logFailure(d, source, "lookup", found.error);
        return FtpFetch::Failed;
    }
    // A zero-size file counts as not found: a freshly created empty file waits until bytes appear.
    if (found.kind == FtpLookup::Kind::NotFound || found.size == 0) {
        d.view.setStage(ftp_text::kNotFound);
        d.view.repaint();
        return FtpFetch::NotFound;
    }
    // `whole` is asked only about a found, non-empty file; with no `whole`, the file is fetched at
    // once.
    if (whole && !whole(found)) return FtpFetch::NotWhole;
    d.view.setStage(ftp_text::kCopying);
    d.view.repaint();
    auto lastPaint = std::chrono::steady_clock::now();
    // The byte counts are ignored and the window is repainted at most every 200 ms, so a
    // five-second transfer repaints about 25 times.
    Status fetched = session->fetch(source.file, saveTo, [&](std::uint64_t, std::uint64_t) {
        // A large file keeps the window alive while it arrives.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPaint < kProgressRepaint) return;
        lastPaint = now;
        d.view.repaint();
    });
    if (!fetched) {
        logFailure(d, source, "fetch", fetched.error());
        return FtpFetch::Failed;
    }
    // Written to since the lookup, or while it was fetched: the bytes may be
    // a part of the document.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(saveTo, ec);
    // Suppose the server said 1000 bytes and 1000 arrived, but the file now shows 1200 or a new
    // time: the copy is removed and NotWhole is returned.
    const FtpLookup after = session->find(source.file);
    if (ec || size != found.size || after.kind != FtpLookup::Kind::Found || after.size != found.size ||
        after.modified != found.modified) {
        logFailure(d, source, "fetch",
                   std::to_string(ec ? 0 : size) + " bytes arrived where the server gave " +
                       std::to_string(found.size) + ": the file is still being written");
        fs::remove(saveTo, ec);
        return FtpFetch::NotWhole;
    }
    return FtpFetch::Fetched;
}

bool FtpDeleteFileQuon(const FtpTransferDeps& d, const FtpSource& source) {
    std::unique_ptr<IFtpSession> session = openAndConnect(d, source, FtpDataMode::Passive);
    if (!session) return false;
    d.view.setStage(ftp_text::kDeleting);
    d.view.repaint();
    if (Status removed = session->remove(source.file); !removed) {
        logFailure(d, source, "delete", removed.error());
        return false;
    }
    return true;
}

bool FtpPutFileQuon(const FtpTransferDeps& d, const FtpSource& source, const fs::path& answerFile,
                    const std::string& answerName, const fs::path& resultFile) {
    std::unique_ptr<IFtpSession> session = openAndConnect(d, source, FtpDataMode::Active);
    if (!session) return false;
    d.view.setStage(ftp_text::kWriting);
    d.view.repaint();
    Status sent = session->put(answerFile, answerName);
    if (!sent) logFailure(d, source, "send " + answerName, sent.error());
    // Result is sent even after the answer failed, but only the answer's sending decides the
    // return value; a failed Result is only logged.
    if (Status result = session->put(resultFile, "Result"); !result)
        logFailure(d, source, "send Result", result.error());
    if (!sent) return false;
    d.view.setStage(ftp_text::kSent);
    d.view.repaint();
    return true;
}

}  // namespace quon
