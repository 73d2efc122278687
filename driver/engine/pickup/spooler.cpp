#include "driver/engine/pickup/spooler.h"

#include <cstring>
#include <vector>

#include "common/number_text.h"
#include "common/paths.h"
#include "common/private_files.h"
#include "common/settings/param_file.h"
#include "common/sha1.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/engine/pickup/file_ready.h"
#include "driver/engine/pickup/job_pieces.h"
#include "driver/engine/pickup/kept_sources.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/pickup/staged_move.h"
#include "driver/greek/greek437g.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFile = "Το αρχείο ";
constexpr const char* kTakenNotDeleted = " στάλθηκε για σήμανση, αλλά δεν μπορεί να διαγραφεί (";
constexpr const char* kNotAgain = "). Δεν θα σταλεί ξανά όσο μένει ίδιο· διαγράψτε το ή μετακινήστε το.";
constexpr const char* kNotTaken = " δεν στάλθηκε για σήμανση: δεν μπορεί να διαγραφεί (";
constexpr const char* kNotRecorded = ") ούτε να σημειωθεί ως σταλμένο.";

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string whyNotDeleted(int error) {
    switch (error) {
        case EACCES: return "δεν επιτρέπεται η διαγραφή στον φάκελό του";
        case EPERM: return "το αρχείο ή ο φάκελός του προστατεύεται από διαγραφή";
        case EROFS: return "ο δίσκος του είναι μόνο για ανάγνωση";
        default: return std::strerror(error);
    }
}

// Messages of one pass, given when it ends. With memory, a message already
// given is not given again (a hook refused at every document, say).
class PassMessages {
public:
    explicit PassMessages(const SpoolerDeps& d) : d_(d) {}
    ~PassMessages() {
        for (const std::string& text : texts_)
            if (d_.report) d_.report(text);
    }
    PassMessages(const PassMessages&) = delete;
    PassMessages& operator=(const PassMessages&) = delete;
    void add(std::string text) { texts_.push_back(std::move(text)); }
    void addOnce(std::string text) {
        if (!d_.memory || d_.memory->told.insert(text).second) add(std::move(text));
    }

private:
    const SpoolerDeps& d_;
    std::vector<std::string> texts_;
};

// Looks at the sources in list order; the first ready one is taken.
class SourceSearch {
public:
    SourceSearch(const SpoolerDeps& d, const KeptSources& kept)
        : d_(d), kept_(kept), watch_(d.memory ? &d.memory->watch : nullptr), now_(millisecondsOf(d.clock.now())) {}

    struct Found {
        std::string path;
        int position = -1;
    };

    Found first(const std::vector<std::string>& sources) {
        if (watch_) {
            watch_->update();
            watch_->forgetUnseen(now_);
        }
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const std::string& item = sources[i];
            if (isFtpSource(item)) continue;
            if (watch_) watch_->watchFolderOf(item);
            if (auto path = readyIn(item)) return {*path, static_cast<int>(i)};
        }
        return {};
    }

    // After the hook: ready as at any pass, but without waiting again for the
    // settle time (the hook was the last writer, and it has ended).
    bool stillReady(std::string& path) {
        if (watch_) watch_->update();
        return IsFileReady(path) && !(watch_ && watch_->heldOpen(path));
    }

private:
    // The item's file when it is ready. A wildcard item stands for the first
    // file that matches it, hooks and kept sources left out; every match is
    // looked at, so that the files of one folder settle together.
    std::optional<std::string> readyIn(const std::string& item) {
        std::vector<std::string> candidates;
        if (item.find('*') == std::string::npos) {
            candidates.push_back(item);
        } else {
            const std::size_t slash = item.rfind('/');
            const std::string folder = slash == std::string::npos ? std::string() : item.substr(0, slash + 1);
            const std::string pattern = slash == std::string::npos ? item : item.substr(slash + 1);
            for (const std::string& name : listFiles(folder.empty() ? fs::path(".") : fs::path(folder), pattern))
                candidates.push_back(folder + name);
        }
        std::optional<std::string> ready;
        bool decided = false;
        for (std::string path : candidates) {
            if (isHookFile(path)) continue;
            const std::string reissue = path + std::string(kReissueSuffix);
            struct stat st {};
            if (::stat(reissue.c_str(), &st) == 0) path = reissue;
            if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
                decided = true;  // the item's file is not ready
                continue;
            }
            if (kept_.contains(path, st, d_.pieceSize, d_.memory ? &d_.memory->hashes : nullptr)) continue;
            const bool settled = !watch_ || watch_->settled(path, st, now_);
            if (decided) continue;
            decided = true;
            if (settled && !(watch_ && watch_->heldOpen(path)) && !heldByWriter(path)) ready = path;
        }
        return ready;
    }

    const SpoolerDeps& d_;
    const KeptSources& kept_;
    SourceWatch* watch_;
    std::int64_t now_;
};

}  // namespace

std::string buildSeparator(const std::string& sepSetting) {
    std::string separator;
    for (const std::string& item : splitList(sepSetting, ',')) {
        if (auto code = parseWholeNumber(item)) {
            if (*code >= 0 && *code <= 255) separator += static_cast<char>(*code);
        } else {
            separator += item;
        }
    }
    return separator;
}

std::vector<std::string> Spooler(const SpoolerDeps& d) {
    std::error_code ec;
    (void)makePrivateFolder(spoolFolder(d.drive));
    (void)makePrivateFolder(bboxHistoryFolder(d.drive));
    PassMessages messages(d);
    KeptSources kept(d.drive);
    StagedMove move(stagingFolder(d.drive), spoolFolder(d.drive));
    // A source that cannot be deleted is remembered instead, and taken once.
    move.onUndeletable([&](const TakenFile& file, int error) {
        SourceIdentity id;
        if (file.identity) {
            id = *file.identity;
        } else if (auto now = identityOf(file.path)) {  // a move from before identities were noted
            id = *now;
            id.sha1 = contentHash(file.path, d.pieceSize);
        }
        if (id.sha1.empty() || !kept.add(file.path.string(), id).ok()) {
            messages.addOnce(kFile + file.path.string() + kNotTaken + whyNotDeleted(error) + kNotRecorded);
            return false;
        }
        messages.add(kFile + file.path.string() + kTakenNotDeleted + whyNotDeleted(error) + kNotAgain);
        return true;
    });
    if (!move.recover()) return {};

    // Param.ini names the folders in Windows-1253; the file system in UTF-8.
    std::vector<std::string> sources = splitList(d.drv.FileIn);
    for (std::string& item : sources)
        if (!isFtpSource(item)) item = fileSystemName(item);
    SourceSearch search(d, kept);
    const SourceSearch::Found found = search.first(sources);
    if (found.position < 0) return {};
    std::string path = found.path;

    // The source's own preparation step, when it has one.
    if (std::string trouble = runHook(hookOf(path), d.runner, d.hookTimeLimit); !trouble.empty())
        messages.addOnce(std::move(trouble));
    if (!search.stillReady(path)) return {};

    const int printerIndex = splitList(d.drv.OutPrnNet_).size() >= sources.size() ? found.position : 0;
    const LocalTime now = d.clock.now();
    const std::string separator = buildSeparator(d.drv.TxtSeperator_);
    const std::string code = endsWith(path, kReissueSuffix) && separator.empty() ? std::string(kReissueCode)
                                                                                 : newJobCode(now);
    auto nameOf = [&](std::optional<int> piece) {
        return makeJobName(d.drv.SerialNumber_, code, printerIndex, LocalTimeStamp(now), piece);
    };

    // Read once: hashed as it is, converted to DOS Greek (when asked) and cut
    // into jobs as staged. The source itself is never rewritten, so a pass cut
    // short converts nothing twice.
    TakenFile taken{path, identityOf(path)};
    if (!taken.identity) return {};
    JobPieces pieces(move, nameOf, separator);
    Sha1 sha;
    PieceReader reader(path, d.pieceSize);
    if (!reader.isOpen()) return {};
    std::string piece;
    bool ok = true;
    while (ok && reader.next(piece)) {
        sha.update(piece);
        ok = pieces.push(d.drv.Cnv2437_ ? winToDosGreek(piece) : piece);
    }
    ok = pieces.finish() && ok;
    if (!ok || !reader.error().empty()) {
        move.abandon();
        return {};
    }
    taken.identity->sha1 = sha.finishHex();

    if (!move.commit({taken})) return {};
    return pieces.jobs();
}

}  // namespace quon
