#include "driver/engine/ftp/ftp_spooler.h"

#include <algorithm>
#include <fstream>

#include "common/codec.h"
#include "common/log.h"
#include "common/number_text.h"
#include "common/text_file.h"
#include "driver/config/startup_texts.h"
#include "driver/engine/ftp/ftp_texts.h"
#include "driver/engine/jobs/execute_all_cmd.h"
#include "driver/engine/pickup/job_pieces.h"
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

}  // namespace

FtpSpooler::FtpSpooler(SigningEngine& engine, const EngineDeps& deps, IFtpClient& client)
    : engine_(engine), d_(deps), client_(client), records_(bboxFolder(deps.drive) / "FtpJobs") {}

bool FtpSpooler::due() const {
    if (!lastPollEnd_) return true;
    const std::int64_t elapsed = millisecondsOf(d_.clock.now()) - *lastPollEnd_;
    // A clock set back is no reason to stop polling until it catches up.
    return elapsed < 0 || elapsed >= static_cast<std::int64_t>(d_.drv.FtpInterval_) * kMillisecondsPerSecond;
}

void FtpSpooler::pollRemoteSources() {
    if (!due()) return;
    const std::vector<std::string> sources = splitList(d_.drv.FileIn);
    const std::vector<std::string> outputs = splitList(d_.drv.OutPrnNet_);
    piecesThisPoll_ = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!isFtpSource(sources[i])) continue;
        TimersOff off(engine_);
        handle(i, sources[i], sources.size(), outputs);
    }
    lastPollEnd_ = millisecondsOf(d_.clock.now());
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
    d_.drv.Pri_ = static_cast<std::size_t>(printerIndex) < outputs.size() ? outputs[printerIndex] : std::string();

    const fs::path local = localPathOf(*source);
    Fetched fetched{fetchedPathFor(local)};
    if (FtpGetFileQuon(transferFor(*source), *source, fetched.path, &fetched.modified) != FtpFetch::Fetched) return;
    lastFailure_.erase(describeFtpSource(*source));
    std::error_code sizeError;
    fetched.size = fs::file_size(fetched.path, sizeError);
    fetched.sha1 = contentHash(fetched.path, d_.pieceSize);
    if (sizeError || fetched.sha1.empty()) {
        logLine("FTP " + describeFtpSource(*source) + ": the fetched file cannot be read: " + fetched.path.string());
        std::error_code ec;
        fs::remove(fetched.path, ec);
        return;
    }

    // The record of this source counts when it is of this very file (and,
    // for a spooled one, when its jobs did reach the spool folder). The same
    // bytes written again after the file was deleted are a new document: the
    // server's time of the file tells them apart, when it tells.
    std::optional<FtpRecord> earlier = records_.find(*source);
    const bool rewritten = earlier && earlier->modified && fetched.modified && *earlier->modified != *fetched.modified;
    if (earlier && (earlier->size != fetched.size || earlier->sha1 != fetched.sha1 || rewritten ||
                    (earlier->state == FtpRecord::State::Spooled && records_.pending(*source)))) {
        records_.forget(*source);
        earlier.reset();
    }
    if (earlier && earlier->state != FtpRecord::State::Signing) {
        std::error_code ec;
        fs::remove(fetched.path, ec);
        finishEarlier(*source, *earlier);
        return;
    }

    const bool outOfOrder = !d_.drv.InactiveBox_.empty();
    if (!outOfOrder && d_.drv.FtpUse_) signNow(*source, printerIndex, fetched, earlier);
    else
        spool(*source, printerIndex, fetched, outOfOrder);
    std::error_code ec;
    fs::remove(fetched.path, ec);  // gone already, unless the document went no further
}

void FtpSpooler::signNow(const FtpSource& source, int printerIndex, const Fetched& fetched,
                         std::optional<FtpRecord> earlier) {
    // A document whose signing was cut short keeps its signing ID: the device
    // answers with the signature it already gave, instead of a second one.
    FtpRecord entry = earlier.value_or(
        FtpRecord{FtpRecord::State::Signing, fetched.size, fetched.sha1, {}, fetched.modified, {}});
    if (entry.signingId.empty()) entry.signingId = FtpRecords::newSigningId(entry);
    if (!records_.record(source, entry)) {
        logLine("FTP " + describeFtpSource(source) +
                ": the document is left on the server: its record cannot be written");
        return;
    }
    const fs::path local = localPathOf(source);
    if (Status placed = placeLocally(fetched, local); !placed) {
        logLine("FTP " + describeFtpSource(source) + ": " + placed.error());
        return;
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
    auto answer = answered ? readFile(commandResultPath(d_.currentFolder, {}))
                           : Result<std::string>::failure(d_.drv.ResultFileError_);
    if (!answer) {
        logLine("FTP " + describeFtpSource(source) + ": no answer to send back: " + answer.error());
        return;
    }
    entry.state = FtpRecord::State::Answered;
    entry.answer = *answer;
    if (!records_.record(source, entry))
        logLine("FTP " + describeFtpSource(source) + ": the answer's record cannot be written");
    if (sendAnswer(source, entry.answer)) deleteRemote(source);
}

void FtpSpooler::spool(const FtpSource& source, int printerIndex, const Fetched& fetched, bool outOfOrder) {
    const fs::path local = localPathOf(source);
    if (Status placed = placeLocally(fetched, local); !placed) {
        logLine("FTP " + describeFtpSource(source) + ": " + placed.error());
        return;
    }
    StagedMove move(stagingFolder(d_.drive), spoolFolder(d_.drive));
    if (!move.recover()) return;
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
        return;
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
        return;
    }
    // The marker goes with the commit: the record counts once the jobs are in.
    (void)move.commit({records_.pendingMarker(source)});  // a rename left undone is finished by recover()
    if (records_.pending(source)) {
        records_.forget(source);
        return;
    }
    if (!entry.answer.empty() && !sendAnswer(source, entry.answer)) return;
    deleteRemote(source);
}

void FtpSpooler::finishEarlier(const FtpSource& source, const FtpRecord& record) {
    if (!record.answer.empty() && !sendAnswer(source, record.answer)) return;
    deleteRemote(source);
}

Status FtpSpooler::placeLocally(const Fetched& fetched, const fs::path& local) const {
    std::error_code ec;
    if (!d_.drv.Cnv2437_) {
        fs::rename(fetched.path, local, ec);
        if (ec) return Status::failure(local.string() + ": " + ec.message());
        return success();
    }
    fs::path converted = fetched.path;
    converted += ".dos";
    {
        PieceReader reader(fetched.path);
        std::ofstream out(converted, std::ios::binary | std::ios::trunc);
        std::string piece;
        while (out && reader.next(piece)) out << winToDosGreek(piece);
        out.flush();
        if (!out || !reader.error().empty()) {
            fs::remove(converted, ec);
            return Status::failure(local.string() + ": the DOS Greek copy cannot be written");
        }
    }
    fs::rename(converted, local, ec);
    if (ec) {
        fs::remove(converted, ec);
        return Status::failure(local.string() + ": " + ec.message());
    }
    return success();
}

bool FtpSpooler::sendAnswer(const FtpSource& source, const std::string& answer) {
    const fs::path outFile = d_.currentFolder / (answerBaseName(source.localPath) + ".Out");
    const fs::path resultFile = commandResultPath(d_.currentFolder, {});
    bool sent = false;
    if (Status written = replaceFile(outFile, answer); !written) {
        logLine("FTP " + describeFtpSource(source) + ": " + written.error());
    } else if (Status result = replaceFile(resultFile, answer); !result) {
        logLine("FTP " + describeFtpSource(source) + ": " + result.error());
    } else {
        sent = FtpPutFileQuon(transferFor(source), source, outFile, resultFile);
    }
    if (!sent && !d_.drv.SupressError_)
        engine_.msgBoxQuon(ftp_text::kSendFailed, MsgIcon::Error, texts::kDeviceMessageTitle);
    return sent;
}

void FtpSpooler::deleteRemote(const FtpSource& source) {
    if (FtpDeleteFileQuon(transferFor(source), source)) records_.forget(source);
    // Otherwise the record stays: the file fetched again is recognised and
    // only its deletion is tried again.
}

FtpTransferDeps FtpSpooler::transferFor(const FtpSource& source) {
    // A server that stays down is logged once, not at every poll.
    return {client_, d_.view,
            [this, key = describeFtpSource(source)](const std::string& text) { logChange(key, text); }};
}

void FtpSpooler::logChange(const std::string& key, const std::string& text) {
    std::string& last = lastFailure_[key];
    if (text != last) logLine(text);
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
