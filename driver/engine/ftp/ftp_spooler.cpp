#include "driver/engine/ftp/ftp_spooler.h"

#include <algorithm>
#include <fstream>

#include "common/codec.h"
#include "common/log.h"
#include "common/number_text.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/config/startup_texts.h"
#include "driver/engine/ftp/ftp_texts.h"
#include "driver/engine/jobs/execute_all_cmd.h"
#include "driver/engine/pickup/job_pieces.h"
#include "driver/engine/pickup/kept_sources.h"
#include "driver/engine/pickup/source_identity.h"
#include "driver/engine/pickup/source_watch.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/pickup/spooler.h"
#include "driver/engine/pickup/staged_move.h"
#include "driver/greek/greek437g.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;

// The fetched file waits here, beside the local path, until it is known to
// be a new document; a fetch cut short never leaves anything at the local path.
fs::path fetchedPathFor(const fs::path& local) {
    return local.parent_path() / ("." + local.filename().string() + ".ftp");
}

// Values of the status window's state changed for one job and put back after it.
class Borrowed {
public:
    Borrowed(std::string& value, std::string lent) : value_(value), kept_(std::exchange(value, std::move(lent))) {}
    ~Borrowed() { value_ = std::move(kept_); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

private:
    std::string& value_;
    std::string kept_;
};

// Both timers off while a source is handled, and back as they were after it,
// however the handling ends.
class TimersOff {
public:
    explicit TimersOff(SigningEngine& engine)
        : engine_(engine), pickup_(engine.pickupEnabled()), jobs_(engine.jobsEnabled()) {
        engine_.setTimers(false, false);
    }
    ~TimersOff() { engine_.setTimers(pickup_, jobs_); }
    TimersOff(const TimersOff&) = delete;
    TimersOff& operator=(const TimersOff&) = delete;

private:
    SigningEngine& engine_;
    bool pickup_, jobs_;
};

// The status window for the poll's thread: what it shows is handed over to
// the engine's thread, in order, and shown there.
class PostedStatusView final : public IStatusView {
public:
    PostedStatusView(FtpWorker& worker, IStatusView& view) : worker_(worker), view_(view) {}
    void setStage(const std::string& utf8) override {
        worker_.post([&view = view_, utf8] { view.setStage(utf8); });
    }
    void setStageVisible(bool visible) override {
        worker_.post([&view = view_, visible] { view.setStageVisible(visible); });
    }
    void showErrors(const std::string& errL1, const std::string& errL2) override {
        worker_.post([&view = view_, errL1, errL2] { view.showErrors(errL1, errL2); });
    }
    void hideErrors() override {
        worker_.post([&view = view_] { view.hideErrors(); });
    }
    void setExitPicture(int picture) override {
        worker_.post([&view = view_, picture] { view.setExitPicture(picture); });
    }
    void setExitEnabled(bool enabled) override {
        worker_.post([&view = view_, enabled] { view.setExitEnabled(enabled); });
    }
    void setDeviceNotice(const std::string& utf8) override {
        worker_.post([&view = view_, utf8] { view.setDeviceNotice(utf8); });
    }
    void repaint() override {
        worker_.post([&view = view_] { view.repaint(); });
    }

private:
    FtpWorker& worker_;
    IStatusView& view_;
};

}  // namespace

FtpSpooler::FtpSpooler(SigningEngine& engine, const EngineDeps& deps, IFtpClient& client,
                       std::shared_ptr<std::atomic<bool>> stop)
    : engine_(engine),
      d_(deps),
      client_(client),
      records_(bboxFolder(deps.drive) / "FtpJobs"),
      worker_(std::move(stop)) {
    postedView_ = std::make_unique<PostedStatusView>(worker_, d_.view);
}

FtpSpooler::~FtpSpooler() { worker_.stop(); }

bool FtpSpooler::due() const {
    if (!lastPollEnd_) return true;
    const std::int64_t elapsed = millisecondsOf(d_.clock.now()) - *lastPollEnd_;
    // A clock set back is no reason to stop polling until it catches up.
    return elapsed < 0 || elapsed >= static_cast<std::int64_t>(d_.drv.FtpInterval_) * kMillisecondsPerSecond;
}

bool FtpSpooler::secondLookDue(const std::string& item) const {
    const auto look = looks_.find(item);
    if (look == looks_.end() || !look->second.atPoll) return false;
    const std::int64_t elapsed = millisecondsOf(d_.clock.now()) - look->second.since;
    return elapsed < 0 || elapsed >= kSettleTime.count();
}

bool FtpSpooler::settled(const std::string& item, const FtpLookup& found) {
    const std::int64_t now = millisecondsOf(d_.clock.now());
    const auto look = looks_.find(item);
    if (look == looks_.end() || look->second.size != found.size || look->second.modified != found.modified ||
        now < look->second.since) {
        looks_[item] = Look{found.size, found.modified, now, fullPoll_};
        return false;
    }
    return now - look->second.since >= kSettleTime.count();
}

void FtpSpooler::pollRemoteSources() {
    if (worker_.busy()) {
        TimersOff off(engine_);
        worker_.runHandedOver();
        if (worker_.busy()) return;
    }
    const bool full = due();
    if (!full && looks_.empty()) return;
    Pass pass{splitList(d_.drv.FileIn), splitList(d_.drv.OutPrnNet_), full, {}};
    // Between polls, only the sources whose file waits for its second look.
    if (!full) {
        for (const std::string& source : pass.sources)
            if (secondLookDue(source)) pass.lookAgain.push_back(source);
        if (pass.lookAgain.empty()) return;
    }
    fullPoll_ = full;
    piecesThisPoll_ = 0;
    worker_.start([this, pass = std::move(pass)] { runPass(pass); });
}

void FtpSpooler::runPass(const Pass& pass) {
    const std::vector<std::string>& sources = pass.sources;
    for (std::size_t i = 0; i < sources.size() && !worker_.stopping(); ++i) {
        if (!isFtpSource(sources[i])) continue;
        if (!pass.full && std::find(pass.lookAgain.begin(), pass.lookAgain.end(), sources[i]) == pass.lookAgain.end())
            continue;
        handle(i, sources[i], sources.size(), pass.outputs);
    }
    // Sources no longer in the list are not looked at again.
    std::erase_if(looks_, [&](const auto& look) {
        return std::find(sources.begin(), sources.end(), look.first) == sources.end();
    });
    if (pass.full) lastPollEnd_ = millisecondsOf(d_.clock.now());
}

void FtpSpooler::handle(std::size_t position, const std::string& item, std::size_t sourceCount,
                        const std::vector<std::string>& outputs) {
    const std::optional<FtpSource> source = parseFtpSource(item);
    if (!source) {
        logChange("position " + std::to_string(position),
                  "Η πηγή FTP στη θέση " + std::to_string(position + 1) +
                      " δεν έχει τα έξι πεδία διακομιστής|χρήστης|κωδικός|φάκελος|αρχείο|τοπικό αρχείο.");
        return;
    }
    const int printerIndex = outputs.size() >= sourceCount ? static_cast<int>(position) : 0;
    const std::string output = static_cast<std::size_t>(printerIndex) < outputs.size() ? outputs[printerIndex]
                                                                                       : std::string();

    // A spooled document counts once its jobs did reach the spool folder.
    std::optional<FtpRecord> earlier = records_.find(*source);
    if (earlier && earlier->state == FtpRecord::State::Spooled && records_.pending(*source)) {
        records_.forget(*source);
        earlier.reset();
    }

    const fs::path local = localPathOf(*source);
    removeLeftovers(local);
    Fetched fetched{fetchedPathFor(local)};
    FtpLookup found;
    bool lookedWhole = false;
    const FtpFetch got = FtpGetFileQuon(
        transferFor(*source), *source, fetched.path,
        [&](const FtpLookup& lookup) { return lookedWhole = settled(item, lookup); }, &found);
    if (got == FtpFetch::NotFound) {
        looks_.erase(item);
        // An empty file is a new document whose writing has begun.
        const bool nameFree = found.kind == FtpLookup::Kind::NotFound;
        if (earlier && nameFree) answerGoneDocument(*source, *earlier);
        else if (earlier && earlier->state == FtpRecord::State::Deleted)
            dropStaleAnswer(*source, *earlier);
        return;
    }
    if (got == FtpFetch::NotWhole) {
        // Bytes that did not match the lookup: two more looks before the next try.
        if (lookedWhole) looks_.erase(item);
        // Whatever is being written under the name is a new document.
        if (earlier && earlier->state == FtpRecord::State::Deleted) dropStaleAnswer(*source, *earlier);
        return;
    }
    if (got != FtpFetch::Fetched) return;
    looks_.erase(item);
    lastFailure_.erase(describeFtpSource(*source));
    std::error_code sizeError;
    fetched.size = fs::file_size(fetched.path, sizeError);
    fetched.sha1 = contentHash(fetched.path, d_.pieceSize);
    fetched.modified = found.modified;
    if (sizeError || fetched.sha1.empty()) {
        logError("FTP " + describeFtpSource(*source) + ": the fetched file cannot be read: " + fetched.path.string());
        std::error_code ec;
        fs::remove(fetched.path, ec);
        return;
    }

    // The record of this source counts when it is of this very file, not yet
    // deleted. The same bytes written again after the file was deleted are a
    // new document: the server's time of the file tells them apart, when it
    // tells.
    if (earlier) {
        const bool rewritten = earlier->modified && fetched.modified && *earlier->modified != *fetched.modified;
        const bool same = earlier->state != FtpRecord::State::Deleted && earlier->size == fetched.size &&
                          earlier->sha1 == fetched.sha1 && !rewritten;
        if (same && earlier->state != FtpRecord::State::Signing) {
            std::error_code ec;
            fs::remove(fetched.path, ec);
            finish(*source, *earlier);
            return;
        }
        if (!same) {
            dropStaleAnswer(*source, *earlier);
            earlier.reset();
        }
    }

    // Signed or spooled on the engine's thread. A poll stopped before that
    // leaves the remote file where it is, as a kill does.
    std::optional<FtpRecord> inHand;
    const bool ran = worker_.onEngine([&] { inHand = takeInHand(*source, printerIndex, output, fetched, earlier); });
    std::error_code ec;
    fs::remove(fetched.path, ec);  // gone already, unless the document went no further
    if (ran && inHand) finish(*source, std::move(*inHand));
}

std::optional<FtpRecord> FtpSpooler::takeInHand(const FtpSource& source, int printerIndex, const std::string& output,
                                                const Fetched& fetched, std::optional<FtpRecord> earlier) {
    TimersOff off(engine_);
    d_.drv.Pri_ = output;
    const bool outOfOrder = !d_.drv.InactiveBox_.empty();
    if (!outOfOrder && d_.drv.FtpUse_) return signNow(source, printerIndex, fetched, std::move(earlier));
    return spool(source, printerIndex, fetched, outOfOrder);
}

std::optional<FtpRecord> FtpSpooler::signNow(const FtpSource& source, int printerIndex, const Fetched& fetched,
                                             std::optional<FtpRecord> earlier) {
    // A document whose signing was cut short keeps its signing ID: the device
    // answers with the signature it already gave, instead of a second one.
    FtpRecord entry = earlier.value_or(
        FtpRecord{FtpRecord::State::Signing, fetched.size, fetched.sha1, {}, fetched.modified, {}});
    if (entry.signingId.empty()) entry.signingId = FtpRecords::newSigningId(entry);
    if (!records_.record(source, entry)) {
        logError("FTP " + describeFtpSource(source) +
                 ": the document is left on the server: its record cannot be written");
        return std::nullopt;
    }
    const fs::path local = localPathOf(source);
    if (Status placed = placeLocally(fetched, local); !placed) {
        logError("FTP " + describeFtpSource(source) + ": " + placed.error());
        return std::nullopt;
    }
    bool answered = false;
    {
        Borrowed document(d_.drv.FileIn, local.string());
        Borrowed resultName(d_.drv.ResultFilename_, {});
        answered = engine_.ExecuteAllCmd(std::to_string(printerIndex), entry.signingId,
                                         "FTP " + describeFtpSource(source));
    }
    // Only this job's own answer goes back; without one the document is tried
    // again at the next poll, with the same signing ID.
    // Taken from the engine, not read back: the shared "Result" may already
    // be the answer of a command line that signed in this folder since.
    auto answer = !answered                             ? Result<std::string>::failure(d_.drv.ResultFileError_)
                  : engine_.lastCommandAnswer().empty() ? Result<std::string>::failure("no answer was written")
                                                        : Result<std::string>(engine_.lastCommandAnswer());
    if (!answer) {
        logError("FTP " + describeFtpSource(source) + ": no answer to send back: " + answer.error());
        return std::nullopt;
    }
    entry.state = FtpRecord::State::Answered;
    entry.answer = *answer;
    // The answer is kept before the deletion: once the document is gone from
    // the server, the record is all that can answer for it.
    if (!records_.record(source, entry)) {
        logError("FTP " + describeFtpSource(source) +
                 ": the document is left on the server: the record of its answer cannot be written");
        return std::nullopt;
    }
    return entry;
}

std::optional<FtpRecord> FtpSpooler::spool(const FtpSource& source, int printerIndex, const Fetched& fetched,
                                           bool outOfOrder) {
    const fs::path local = localPathOf(source);
    if (Status placed = placeLocally(fetched, local); !placed) {
        logError("FTP " + describeFtpSource(source) + ": " + placed.error());
        return std::nullopt;
    }
    StagedMove move(stagingFolder(d_.drive), spoolFolder(d_.drive));
    if (!move.recover()) return std::nullopt;
    const std::string code = newJobCode(d_.clock.now());
    int lastPiece = 0;
    auto nameOf = [&](std::optional<int> piece) {
        if (piece) lastPiece = std::max(lastPiece, *piece);
        const std::string suffix = piece ? formatPattern(piecesThisPoll_ + *piece, "00000")
                                         : std::to_string(fetched.size);
        return makeJobName(d_.drv.SerialNumber_, code, printerIndex, suffix);
    };
    JobPieces pieces(move, nameOf, buildSeparator(d_.drv.TxtSeperator_));
    PieceReader reader(local, d_.pieceSize);
    bool ok = reader.isOpen();
    std::string piece;
    while (ok && reader.next(piece)) ok = pieces.push(piece);
    ok = pieces.finish() && ok && reader.error().empty();
    // A name already waiting in the spool folder (the same file of the same
    // length within a second): the document waits for the next poll.
    std::error_code ec;
    for (const std::string& job : pieces.jobs())
        if (fs::exists(spoolFolder(d_.drive) / job, ec)) ok = false;
    if (!ok) {
        move.abandon();
        return std::nullopt;
    }
    piecesThisPoll_ += lastPiece;

    const FtpRecord entry{FtpRecord::State::Spooled,
                          fetched.size,
                          fetched.sha1,
                          {},
                          fetched.modified,
                          outOfOrder && d_.drv.FtpUse_ ? outOfOrderAnswer() : std::string()};
    if (!records_.record(source, entry) || !records_.makePendingMarker(source)) {
        move.abandon();
        records_.forget(source);
        return std::nullopt;
    }
    // The marker goes with the commit: the record counts once the jobs are in.
    (void)move.commit({records_.pendingMarker(source)});  // a rename left undone is finished by recover()
    if (records_.pending(source)) {
        records_.forget(source);
        return std::nullopt;
    }
    return entry;
}

void FtpSpooler::finish(const FtpSource& source, FtpRecord entry) {
    if (!FtpDeleteFileQuon(transferFor(source), source)) {
        // The record stays: the file fetched again is recognised, and only
        // its deletion and its answer are tried again.
        if (!entry.answer.empty()) tellAnswerFailed(source);
        return;
    }
    answerGoneDocument(source, std::move(entry));
}

void FtpSpooler::answerGoneDocument(const FtpSource& source, FtpRecord entry) {
    const bool answerOwed = entry.state != FtpRecord::State::Signing && !entry.answer.empty();
    if (!answerOwed) {
        records_.forget(source);
        return;
    }
    if (entry.state != FtpRecord::State::Deleted) {
        entry.state = FtpRecord::State::Deleted;
        if (!records_.record(source, entry))
            logError("FTP " + describeFtpSource(source) + ": the record of the deleted document cannot be written");
    }
    if (sendAnswer(source, entry.answer)) records_.forget(source);
    else
        tellAnswerFailed(source);
}

void FtpSpooler::dropStaleAnswer(const FtpSource& source, const FtpRecord& entry) {
    if (entry.state != FtpRecord::State::Signing && !entry.answer.empty()) {
        const std::vector<std::string> lines = splitLines(entry.answer);
        logWarning("FTP " + describeFtpSource(source) +
                   ": a new document took the name of one already issued, whose answer is not known to have gone "
                   "back; that answer is not sent now, it was: " +
                   win1253ToUtf8(lines.size() > 1 ? lines[0] + " " + lines[1] : entry.answer));
    }
    records_.forget(source);
}

Status FtpSpooler::placeLocally(const Fetched& fetched, const fs::path& local) const {
    std::error_code ec;
    fs::path placed = fetched.path;
    if (d_.drv.Cnv2437_) {
        placed += ".dos";
        PieceReader reader(fetched.path);
        std::ofstream out(placed, std::ios::binary | std::ios::trunc);
        std::string piece;
        while (out && reader.next(piece)) out << winToDosGreek(piece);
        out.flush();
        if (!out || !reader.error().empty()) {
            fs::remove(placed, ec);
            return Status::failure(local.string() + ": the DOS Greek copy cannot be written");
        }
    }
    // Noted as taken before it appears at the local path, so that a local
    // source watching that folder never sends it to the device a second
    // time; a rename keeps the file, its size and its time as noted.
    std::optional<SourceIdentity> id = identityOf(placed);
    if (id) id->sha1 = d_.drv.Cnv2437_ ? contentHash(placed, d_.pieceSize) : fetched.sha1;
    Status noted = id && !id->sha1.empty() ? KeptSources(d_.drive).add(local.string(), *id)
                                           : Status::failure(placed.string() + ": cannot be read");
    if (noted) {
        fs::rename(placed, local, ec);
        if (ec) noted = Status::failure(local.string() + ": " + ec.message());
    } else {
        noted = Status::failure(local.string() + ": not noted as taken for the local sources: " + noted.error());
    }
    if (!noted && placed != fetched.path) fs::remove(placed, ec);
    return noted;
}

void FtpSpooler::removeLeftovers(const fs::path& local) {
    if (!tidied_.insert(local.string()).second) return;
    const fs::path fetched = fetchedPathFor(local);
    fs::path converted = fetched;
    converted += ".dos";
    std::error_code ec;
    fs::remove(fetched, ec);
    fs::remove(converted, ec);
    // The FTP client's own temporary files beside the fetched file.
    const fs::path folder = fetched.parent_path().empty() ? fs::path(".") : fetched.parent_path();
    for (const std::string& name : listFiles(folder, "." + fetched.filename().string() + ".*.part"))
        fs::remove(folder / name, ec);
}

bool FtpSpooler::sendAnswer(const FtpSource& source, const std::string& answer) {
    const std::string answerName = answerBaseName(source.localPath) + ".Out";
    bool written = false;
    if (!worker_.onEngine([&] { written = writeAnswerFiles(source, answer); }) || !written) return false;
    // B + ".Out" goes back as "Result" too: the two hold the same bytes, and
    // the shared "Result" may be a local job's answer by now.
    const fs::path outFile = d_.currentFolder / answerName;
    const bool sent = FtpPutFileQuon(transferFor(source), source, outFile, answerName, outFile);
    if (sent) answerOutage_.erase(describeFtpSource(source));
    return sent;
}

bool FtpSpooler::writeAnswerFiles(const FtpSource& source, const std::string& answer) {
    const fs::path outFile = d_.currentFolder / (answerBaseName(source.localPath) + ".Out");
    const fs::path resultFile = commandResultPath(d_.currentFolder, {});
    if (Status written = replaceFile(outFile, answer); !written) {
        logError("FTP " + describeFtpSource(source) + ": " + written.error());
        return false;
    }
    if (Status result = replaceFile(resultFile, answer); !result) {
        logError("FTP " + describeFtpSource(source) + ": " + result.error());
        return false;
    }
    return true;
}

void FtpSpooler::tellAnswerFailed(const FtpSource& source) {
    // Once until an answer of this source goes back: the box holds up the
    // local documents while it waits for a click.
    if (!answerOutage_.insert(describeFtpSource(source)).second) return;
    worker_.post([this] {
        TimersOff off(engine_);
        if (!d_.drv.SupressError_)
            engine_.msgBoxQuon(ftp_text::kSendFailed, MsgIcon::Error, texts::kDeviceMessageTitle);
    });
}

FtpTransferDeps FtpSpooler::transferFor(const FtpSource& source) {
    // A server that stays down is logged once, not at every poll; a call
    // cut short as the program closes is no failure of the server's.
    return {client_, *postedView_, [this, key = describeFtpSource(source)](const std::string& text) {
                if (!worker_.stopping()) logChange(key, text);
            }};
}

void FtpSpooler::logChange(const std::string& key, const std::string& text) {
    std::string& last = lastFailure_[key];
    if (text != last) logError(text);
    last = text;
}

std::string FtpSpooler::outOfOrderAnswer() const {
    std::string text = utf8ToWin1253(ftp_text::kOutOfOrderAnswer);
    if (d_.drv.Dos_) text = win1253ToCp737(text);
    const std::string crlf(kCrLf);
    return printNumber(ftp_text::kOutOfOrderCode) + crlf + text + crlf;
}

fs::path FtpSpooler::localPathOf(const FtpSource& source) const {
    const fs::path local(source.localPath);
    return local.is_relative() ? d_.currentFolder / local : local;
}

}  // namespace quon
