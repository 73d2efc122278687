// One spool job a tick: ExecuteAll with the device, ExecuteAllBoxOff while
// the device is out of order.

#include <algorithm>
#include <functional>
#include <optional>

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/box_settings.h"
#include "common/device/result_codes.h"
#include "common/log.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/settings/param_file.h"
#include "common/sha1.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/config/startup_texts.h"
#include "driver/engine/document_types.h"
#include "driver/engine/jobs/answer_lock.h"
#include "driver/engine/jobs/copy_step.h"
#include "driver/engine/jobs/history.h"
#include "driver/engine/jobs/result_files.h"
#include "driver/engine/jobs/set_aside.h"
#include "driver/engine/jobs/signing_engine.h"
#include "driver/engine/jobs/signing_job.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/pickup/spooler.h"
#include "driver/engine/placement.h"
#include "driver/engine/sign_flag.h"
#include "driver/greek/greek437g.h"
#include "driver/greek/keyboard_translate.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

using signing_text::kErrorLabel;

constexpr std::int16_t kOutOfOrderCode = 98;
constexpr std::size_t kSignatureLength = 77;

constexpr const char* kClockMessage = "Ενεργή διαδικασία προσαρμογής ρολογιού ΕΑΦΔΣΣ, παρακαλώ περιμένετε";
constexpr const char* kOutOfOrderText = "ΧΩΡΙΣ ΣΗΜΑΝΣΗ ΛΟΓΩ ΒΛΑΒΗΣ ΤΗΣ ΕΑΦΔΣΣ ΜΕ ΑΡ.ΜΗΤΡΩΟΥ ";
constexpr const char* kNoReprintCopies = "Τα αντίγραφα με επανεκτύπωση δεν είναι διαθέσιμα σε αυτή την έκδοση";
constexpr const char* kNoOutputEntry = "Δεν υπάρχει έξοδος εκτύπωσης για τη θέση ";

// The ID the device keeps with a job's signature: the same at every try of
// the job, another for any other job or content.
std::string signingIdOf(const std::string& jobName, const fs::path& file, std::size_t pieceSize) {
    Sha1 sha;
    sha.update(jobName).update("\n");
    PieceReader reader(file, pieceSize);
    std::string piece;
    while (reader.next(piece)) sha.update(piece);
    return sha.finishHex().substr(0, 32);
}

}  // namespace

// One spool job from taking it to its end. Every way out goes through
// endStep(), cleanUp(), keep() or finished(), as the engine has always ended its jobs.
class JobRun final : public SigningJob {
public:
    JobRun(SigningEngine& engine, std::string name)
        : SigningJob(engine, engine.d_, spoolFolder(engine.d_.drive) / name),
          name_(std::move(name)),
          job_(JobName::parse(name_)),
          progress_(e_.journal_.find(name_)) {}

    // The job in the engine's mode, unless it was already signed or printed in
    // the other one: a job is finished in the mode it was issued in.
    void executeAll();
    void executeAllBoxOff();

private:
    using Mode = JobProgress::Mode;
    // Signed by the device, or printed out of order, before the program stopped.
    bool issuedIn(Mode mode) const {
        return progress_ && progress_->mode == mode && progress_->stage != JobProgress::Stage::Selected;
    }
    void withDevice();
    void outOfOrder();

    // The answer files of the current folder are this job's while `answers`
    // lives; false when another program kept them: the job stays for a later tick.
    bool lockAnswers(std::optional<AnswerFilesLock>& answers);
    // Writes this job's answer with `write` under the folder's lock, taken
    // here; whatever fails is told (answerNotWritten).
    void answerUnderLock(const std::function<Status()>& write);

    // A document larger than the device takes is set aside; true when it was.
    bool setAsideWhenTooLarge(std::uintmax_t size);
    // Recognition, the twin search (with a history folder) and the signature
    // selection, or the journal's memory of them. False when the job ended.
    bool selectForSigning(const fs::path* twinHistory, Mode mode);
    bool recognize();
    void lookForTwin(const fs::path& history);
    void sign();
    void takeSignatureWhoseFilesWait(const std::string& qr);
    bool errorDecision();
    void print(PlacementVariant variant, const std::string& text, const std::string& qr, bool withPicture);
    void copyStep(bool outOfOrder);
    // The job stays in the spool folder and is tried again at a later tick.
    void keep(const std::string& reasonUtf8);
    // A job that left the spool folder leaves the journal too.
    void whenFinished() override;
    // The folder source the job was taken from, when its printer index tells it.
    std::string jobSource() const override;
    std::string jobName() const override { return name_; }
    int loggedCode() const override { return outOfOrderText_ ? kOutOfOrderCode : err_; }
    std::string loggedReply() const override { return outOfOrderText_.value_or(reply_); }

    std::string name_;
    JobName job_;

    std::optional<JobProgress> progress_;
    bool signedJob_ = false;
    bool reprint_ = false;
    std::string signature_;
    std::optional<std::string> outOfOrderText_;  // printed without the device, with this statement
};

bool JobRun::setAsideWhenTooLarge(std::uintmax_t size) {
    if (size <= kMaxDocumentBytes) return false;
    auto keptAt = setAsideJob(d_.drive, file_);
    if (!keptAt) {
        keep("Το παραστατικό είναι μεγαλύτερο από όσο δέχεται η ΕΑΦΔΣΣ και δεν μεταφέρθηκε στον φάκελο " +
             setAsideFolder(d_.drive).string() + ": " + keptAt.error());
        return true;
    }
    // Never retried: the device can never take it. The caller reads why.
    err_ = kDocumentTooLarge;
    const std::string message = tooLargeMessage(name_, size, *keptAt);
    reply_ = utf8ToWin1253(message);
    answerUnderLock([&] {
        removeResultFiles(d_.currentFolder, job_.printerIndex);
        return writeResultFiles(d_.currentFolder, job_.printerIndex, err_, resultText(), {});
    });
    d_.drv.ResultCommand = err_;
    d_.view.setExitEnabled(true);
    if (d_.drv.SupressError_) {
        d_.view.setStageVisible(false);
        d_.view.showErrors(kErrorLabel + std::to_string(err_), message);
    } else {
        e_.msgBoxQuon(message, MsgIcon::Error);
    }
    finished();
    return true;
}

bool JobRun::lockAnswers(std::optional<AnswerFilesLock>& answers) {
    auto lock = AnswerFilesLock::acquire(d_.currentFolder, AnswerFilesLock::kEngineWait);
    if (!lock) {
        keep("Τα αρχεία απάντησης (Result) του φακέλου " + d_.currentFolder.string() +
             " τα χρησιμοποιεί άλλο πρόγραμμα: " + lock.error());
        return false;
    }
    answers.emplace(std::move(lock).value());
    return true;
}

void JobRun::answerUnderLock(const std::function<Status()>& write) {
    auto lock = AnswerFilesLock::acquire(d_.currentFolder, AnswerFilesLock::kEngineWait);
    if (!lock) {
        answerNotWritten(lock.error());
        return;
    }
    if (Status written = write(); !written) answerNotWritten(written.error());
}

bool JobRun::recognize() {
    if (job_.isCopy() || !d_.drv.UsePr_) return true;
    DocumentTypes types(d_.currentFolder);
    auto recognized = RecognizeAndRewrite(types, file_, d_.drv.Dos_, d_.pieceSize);
    if (!recognized) {
        // Signed without its replacement text the document would carry the wrong title.
        keep("Η αναγνώριση του τύπου παραστατικού δεν ολοκληρώθηκε: " + win1253ToUtf8(recognized.error()));
        return false;
    }
    return true;
}

void JobRun::lookForTwin(const fs::path& history) {
    IBox* box = d_.box();
    if (!box) return;
    std::int16_t err = 0;
    std::string reply, serial;
    std::int64_t day = 0, total = 0;
    box->SendCommand_(d_.drv.Port(), "a/", err, reply, true, "");
    if (err == 0) serial = replyField(reply, 3);
    box->SendCommand_(d_.drv.Port(), "Z/", err, reply, true, "");
    if (err == 0) {
        day = parseWholeNumber(replyField(reply, 5)).value_or(0);
        total = parseWholeNumber(replyField(reply, 4)).value_or(0);
    }
    const std::string twin = checkIfFileIsInDayHistorySerialNum(
        history, serial, file_, day, total, [this](std::int64_t i, std::int64_t of) {
            d_.view.setStage(std::string(stage::kTwinSearch) + std::to_string(i) + stage::kTwinSearchOf +
                             std::to_string(of));
        });
    if (twin.empty()) return;
    signature_ = reply_ = twin.substr(0, kSignatureLength);
    qr_ = twin.size() > kSignatureLength + 2 ? twin.substr(kSignatureLength + 2) : std::string();
    err_ = 0;
    reprint_ = true;
}

void JobRun::sign() {
    showCallingDevice();
    IBox* box = componentForSigning();
    if (!box) return;  // tried again at the next tick
    if (job_.isSpecial()) {
        // Copies and re-issues are recorded as documents of type 502 without amounts.
        if (box->create_eRecord_from_string(ReadWholeFile(file_)) > -1) {
            if (ERecord* r = box->eRecord()) {
                *r = ERecord{};
                r->sDocumentType = "502";
            }
        }
    }
    // The program may be stopped between the device's answer and the journal
    // entry below; the job taken again then gets that signature, not a second.
    box->nextSigningId(signingIdOf(name_, file_, d_.pieceSize));
    const std::string path = file_.string();
    std::string qr;
    const DriverState& drv = d_.drv;
    if (drv.SignTestMode) box->SignTest_(drv.Port(), path, err_, reply_, drv.SupressError_, qr, drv.Dos_);
    else if (drv.Elot_)
        box->SignElot_(drv.Port(), path, err_, reply_, drv.SupressError_, qr, drv.Dos_);
    else
        box->Sign_(drv.Port(), path, err_, reply_, drv.SupressError_, qr, drv.Dos_);
    qr_ = drv.SignTestMode ? std::string() : qr;

    // SignElot_, or SignTest_ on an ELOT document: the device may be adjusting its clock.
    if (drv.Elot_ && !drv.SupressError_ && err_ == kClockAdjusting) e_.msgBoxQuon(kClockMessage, MsgIcon::Information);
    if (err_ == kFilesNotWritten && !drv.SignTestMode) takeSignatureWhoseFilesWait(qr);
    if (!drv.Elot_ && err_ == 0 && drv.Dos_) reply_ = win1253ToCp737(TranslateGreekToLatin(reply_));
    noteSigningDevice(*box);
    if (err_ == 0) {
        signature_ = reply_;
        e_.journal_.record(name_, {JobProgress::Stage::Signed, signature_, qr_, Mode::Device, onEmulatedDevice_});
    }
}

// The device signed, but the signature files wait until their folder takes
// them (the component writes them then): the reply ends with the signature.
// Dropping the job lost a signed document, never printed nor kept in the
// history; it goes on as signed, and the operator is told of the files.
void JobRun::takeSignatureWhoseFilesWait(const std::string& qr) {
    if (reply_.size() < kSignatureLength || qr.empty()) return;
    const std::string signature = reply_.substr(reply_.size() - kSignatureLength);
    for (std::size_t at : {40u, 45u, 54u, 65u})
        if (signature[at] != ' ') return;
    if (d_.drv.SupressError_) d_.view.showErrors(kErrorLabel + std::to_string(err_), win1253ToUtf8(reply_));
    else
        e_.msgBoxQuon(filesNotWrittenText(), MsgIcon::Warning, texts::kDeviceMessageTitle);
    logWarning(name_ + ": " + win1253ToUtf8(reply_));
    err_ = 0;
    reply_ = signature;
}

// True when the job goes on to printing.
bool JobRun::errorDecision() {
    if (abortsOnError()) {
        showAbort();
        removeQuietly(file_);
    }
    if (refusedForGood()) {
        // A spool job the device refuses for good is never tried again.
        removeQuietly(file_);
        tellRefusal(RefusalTexts::WithFilesNotWritten);
    } else if (abortsOnError()) {
        finished();
        return false;
    }
    if (err_ != 0) {
        endStep();
        return false;
    }
    return true;
}

void JobRun::print(PlacementVariant variant, const std::string& text, const std::string& qr, bool withPicture) {
    const auto entries = splitList(d_.drv.OutPrnNet_);
    if (job_.printerIndex < 0 || static_cast<std::size_t>(job_.printerIndex) >= entries.size()) {
        cleanUp(kNoOutputEntry + std::to_string(job_.printerIndex));
        return;
    }
    // Out of order the entry is upper-cased, as the command line does.
    const EntrySpelling spelling = variant == PlacementVariant::ExecuteAllBoxOff ? EntrySpelling::UpperCased
                                                                                 : EntrySpelling::AsGiven;
    printTo(variant, entries[static_cast<std::size_t>(job_.printerIndex)], spelling, text, qr, withPicture);
}

void JobRun::copyStep(bool outOfOrder) {
    DocumentTypes types(d_.currentFolder);
    int count = 0;
    types.CountDocTypes(count);
    if (count == 0 || !job_.laidOut()) {
        // A name of another program ("web...") has no place for a copy number:
        // such a job makes no copies, as a "web" job never does with the device.
        removeQuietly(file_);
        return;
    }
    // Both timers stop while the copies are written, and run again however the step ends.
    struct TimersBack {
        SigningEngine& engine;
        bool pickup, jobs;
        ~TimersBack() { engine.setTimers(pickup, jobs); }
    } timersBack{e_, e_.pickupEnabled(), e_.jobsEnabled()};
    e_.setTimers(false, false);
    auto match = types.RecognizeTypeInFile(file_, KeyChoice::ReplacementText, d_.drv.Dos_, d_.pieceSize);
    std::string error;
    bool notWritten = false;  // the step changed nothing and can run again
    if (!match) {
        error = match.error();
        notWritten = true;
    } else if (*match == 0) {
        removeQuietly(file_);
    } else {
        const DocumentType type = types.current();
        auto copies = type.copies();
        auto reprint = type.reprint();
        if (!copies || !reprint) {
            error = "Documents.Dat: ο αριθμός αντιγράφων του τύπου " + std::to_string(*match) + " δεν είναι ψηφίο";
        } else if (*reprint && outOfOrder) {
            if (Status s = writePlainCopies(d_.drive, name_, *copies); !s.ok()) {
                error = s.error();
                notWritten = !copyStepUnfinished(d_.drive);
            }
        } else if (*reprint) {
            for (int k = 0; k < *copies; ++k) {
                if (e_.reprintLast) e_.reprintLast();
            }
            if (!e_.reprintLast && *copies > 0) e_.msgBoxQuon(kNoReprintCopies, MsgIcon::Information);
            removeQuietly(file_);
        } else {
            CopyRequest request;
            request.drive = d_.drive;
            request.jobName = name_;
            request.type = type;
            request.dos = d_.drv.Dos_;
            request.signedJob = signedJob_;
            request.signFlagText = SignFlagText(d_.drv.SignFlag_);
            request.removeOriginalWords = !outOfOrder;
            request.pieceSize = d_.pieceSize;
            if (Status s = writeCopies(request); !s.ok()) {
                error = s.error();
                notWritten = !copyStepUnfinished(d_.drive);
            }
        }
    }
    if (error.empty()) return;
    // A signed job is journaled as printed: taken again, it only writes its
    // copies. An unsigned one would be printed again, so it ends here.
    if (notWritten && signedJob_) keep("Τα αντίγραφα του παραστατικού δεν γράφτηκαν: " + win1253ToUtf8(error));
    else
        cleanUp(error);
}

void JobRun::keep(const std::string& reasonUtf8) {
    if (ended_) return;
    triedAgainLater_ = true;
    e_.keepForLater(name_, reasonUtf8);
    finished();
}

std::string JobRun::jobSource() const {
    if (job_.isWeb()) return "spool folder";
    if (job_.isCopy()) return "copy";
    // The pick-up numbers a job by its source only when every source has an output.
    const auto sources = splitList(d_.drv.FileIn);
    const bool numbered = splitList(d_.drv.OutPrnNet_).size() >= sources.size();
    std::size_t at = 0;
    if (numbered && job_.laidOut() && job_.printerIndex >= 0 &&
        static_cast<std::size_t>(job_.printerIndex) < sources.size())
        at = static_cast<std::size_t>(job_.printerIndex);
    else if (sources.size() != 1)
        return "spool folder";
    // An FTP entry holds its password: the log names its position only.
    if (isFtpSource(sources[at])) return "FTP source " + std::to_string(at + 1);
    return "folder " + fileSystemName(sources[at]);
}

void JobRun::whenFinished() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) e_.journal_.forget(name_);
}

bool JobRun::selectForSigning(const fs::path* twinHistory, Mode mode) {
    if (progress_) {
        // Taken again after the program stopped mid-job: go on from there.
        signedJob_ = true;
        if (progress_->stage != JobProgress::Stage::Selected) {
            signature_ = reply_ = progress_->signature;
            qr_ = progress_->qrData;
            onEmulatedDevice_ = progress_->emulatedDevice;
        }
        return true;
    }
    if (!recognize()) return false;
    if (twinHistory) lookForTwin(*twinHistory);
    if (reprint_) return true;
    auto selected = CheckSignFlag(spoolFolder(d_.drive), name_, d_.drv.SignFlag_, d_.pieceSize);
    if (!selected) {
        // Printed unsigned only when the marker is surely absent: a file that
        // could not be read or rewritten (a full disk) waits for a later tick.
        keep("Η επιλογή σήμανσης δεν ολοκληρώθηκε: " + win1253ToUtf8(selected.error()));
        return false;
    }
    signedJob_ = *selected;
    // Remembered before anything else: the marker is gone from the document
    // now, and its recognized type rewritten. A document that neither touched
    // (no marker set, no recognition) is selected the same way when taken
    // again: the record would tell nothing, and its flush is most of what a
    // job costs the processor.
    const bool documentRewritten = !d_.drv.SignFlag_.empty() || (!job_.isCopy() && d_.drv.UsePr_);
    if (signedJob_ && documentRewritten) e_.journal_.record(name_, {JobProgress::Stage::Selected, {}, {}, mode});
    return true;
}

void JobRun::executeAll() {
    if (issuedIn(Mode::OutOfOrder)) outOfOrder();
    else
        withDevice();
}

void JobRun::executeAllBoxOff() {
    if (issuedIn(Mode::Device)) withDevice();
    else
        outOfOrder();
}

void JobRun::withDevice() {
    // Nothing of the document is read before its size is known.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file_, ec);
    if (ec) {
        if (!fs::exists(file_, ec)) {
            e_.journal_.forget(name_);  // gone since the folder was listed
            return;
        }
        keep("Το μέγεθος του παραστατικού δεν διαβάζεται: " + ec.message());
        return;
    }
    if (size == 0) {
        removeQuietly(file_);
        e_.journal_.forget(name_);
        return;
    }
    if (setAsideWhenTooLarge(size)) return;
    d_.view.repaint();
    d_.view.setStage(stage::kProcessing);
    const fs::path history = historyFolder();

    if (!selectForSigning(d_.drv.GetLogo_ ? &history : nullptr, Mode::Device)) return;
    const bool printed = progress_ && progress_->stage == JobProgress::Stage::Printed;
    // From the removal of the last answer to the writing of this one, the
    // folder's answer files are this job's: a command line signing in the
    // same folder meanwhile never takes this answer, nor this job its.
    std::optional<AnswerFilesLock> answers;
    if (signedJob_ || reprint_) {
        if (!lockAnswers(answers)) return;
        // Whatever happens to this job's answer, the last job's is not read as it.
        (void)removeResultFiles(d_.currentFolder, job_.printerIndex);
    }
    if (signedJob_ && (!progress_ || progress_->stage == JobProgress::Stage::Selected)) sign();

    if (signedJob_ || reprint_) {
        const std::string text = resultText();
        const std::string content = resultFileContent(err_, text, qr_);
        if (Status written = writeResultFiles(d_.currentFolder, job_.printerIndex, err_, text, qr_); !written)
            answerNotWritten(written.error());
        answers.reset();
        answered();
        if (!errorDecision()) return;

        d_.view.setStage(reprint_ ? stage::kReprinted : stage::kDeviceOk);
        if (job_.isWeb()) {
            // The answer of this very job, even when "Result" could not be written.
            (void)replaceFile(spoolFolder(d_.drive) / ("res" + name_.substr(3)), content);
            cleanUp();
            return;
        }
        if (d_.drv.SignTestMode) {
            cleanUp();
            return;
        }
        if (!printed) {
            if (Status s = writeHistoryFiles({history, ftpCopyRegisterFolder(d_.appFolder)}, signature_, qr_,
                                             job_.printerIndexField(), file_);
                !s.ok()) {
                // Signed and journaled: the next try writes the history and
                // prints without signing again. Deleting it lost the document.
                keep("Τα αρχεία ιστορικού δεν γράφτηκαν: " + s.error());
                return;
            }
        }
    }

    const bool copiesFollow = !job_.isCopy() && d_.drv.UsePr_;
    if (!printed) {
        const std::string text = (signedJob_ || reprint_) ? signature_ : std::string();
        print(PlacementVariant::ExecuteAll, text, qr_, signedJob_);
        if (ended_) return;
        // A printed job is never printed again: the journal says so while
        // its copies are made; without copies, a durable deletion of the job
        // says it at the cost of one flush, not of a new entry's two.
        if (signedJob_ && (copiesFollow || !removedDurably(file_)))
            e_.journal_.record(name_, {JobProgress::Stage::Printed, signature_, qr_, Mode::Device, onEmulatedDevice_});
    }

    if (copiesFollow) copyStep(false);
    else
        removeQuietly(file_);
    endStep();
}

void JobRun::outOfOrder() {
    d_.view.repaint();
    d_.view.setStage(stage::kOutOfOrder);
    if (!selectForSigning(nullptr, Mode::OutOfOrder)) return;
    const bool printed = progress_ && progress_->stage == JobProgress::Stage::Printed;
    // A job printed out of order before keeps the statement it was printed
    // with, also when the device is back.
    std::string text;
    if (printed && !progress_->signature.empty()) text = progress_->signature;
    else if (signedJob_)
        text = utf8ToWin1253(kOutOfOrderText) + d_.drv.InactiveBox_;
    answerUnderLock([&] {
        removeQuietly(d_.currentFolder / "Result");
        return replaceFile(d_.currentFolder / "Result", printNumber(kOutOfOrderCode) + "\r\n" + text + "\r\n");
    });
    outOfOrderText_ = text;
    d_.drv.ResultCommand = 0;
    removeTemporaryFile();

    if (!printed) {
        const auto entries = splitList(d_.drv.OutPrnNet_);
        const bool raw = job_.printerIndex >= 0 && static_cast<std::size_t>(job_.printerIndex) < entries.size() &&
                         !isWindowsOutput(entries[static_cast<std::size_t>(job_.printerIndex)]);
        print(PlacementVariant::ExecuteAllBoxOff, raw && d_.drv.Dos_ ? winToDosGreek(text) : text, {}, false);
        if (ended_) return;
        if (signedJob_) e_.journal_.record(name_, {JobProgress::Stage::Printed, text, {}, Mode::OutOfOrder});
    }
    if (!job_.isCopy()) copyStep(true);
    else
        removeQuietly(file_);
    if (!ended_) {
        std::error_code ec;
        if (fs::exists(file_, ec)) removeQuietly(file_);  // nothing waits for a retry in this mode
        finished();
    }
}

SigningEngine::SigningEngine(EngineDeps deps)
    : d_(std::move(deps)),
      jobLog_(d_.appFolder / kJobLogName),
      journal_(bboxFolder(d_.drive) / "Jobs"),
      driveLock_(d_.drive) {}

void SigningEngine::msgBoxQuon(const std::string& prompt, MsgIcon icon, const std::string& title) {
    d_.view.setStage(prompt);
    d_.view.repaint();
    d_.prompter.message({prompt, icon, title.empty() ? std::string(texts::kDriverTitle) : title});
}

void SigningEngine::signedOnDevice(bool emulated) {
    if (signedOnEmulated_ == emulated) return;
    signedOnEmulated_ = emulated;
    d_.view.setDeviceNotice(emulated ? signing_text::kEmulatedDeviceNotice + d_.drv.Port() : std::string());
    if (emulated)
        logWarning("port " + d_.drv.Port() +
                   ": signed on the emulated device of the component (quonports.ini maps the port to it); its "
                   "signatures are not fiscal ones");
}

void SigningEngine::pickupTick() {
    auto tell = [this](const std::string& text) { msgBoxQuon(text, MsgIcon::Warning); };
    if (busy_ || !driveLock_.admit(tell)) return;
    busy_ = true;
    guarded("pick-up", [&] { Spooler({d_.drv, d_.clock, d_.runner, d_.drive, d_.pieceSize, &pickup_, tell}); });
    busy_ = false;
    // Not busy: a fetched document may be signed at once (ExecuteAllCmd).
    // The FTP exchange runs beside the engine; here it only starts a poll or
    // runs what a poll handed over, with both timers off while it does, so a
    // job tick that falls due meanwhile is lost. While job ticks run, one
    // comes between two such calls: fetched documents signed back to back
    // would keep the spool's jobs waiting.
    if (!pollRemoteSources || (jobsEnabled_ && polledSinceJobTick_)) return;
    polledSinceJobTick_ = true;
    guarded("FTP", pollRemoteSources);
}

void SigningEngine::jobTick() {
    polledSinceJobTick_ = false;
    if (busy_ || !driveLock_.admit([this](const std::string& text) { msgBoxQuon(text, MsgIcon::Warning); })) return;
    busy_ = true;
    d_.view.setExitPicture(1);
    guarded("job", [this] {
        if (!d_.drv.InactiveBox_.empty()) ExecuteAllBoxOff();
        else
            ExecuteAll();
    });
    busy_ = false;
}

void SigningEngine::guarded(const char* tick, const std::function<void()>& work) {
    std::string failure;
    try {
        work();
        tickFailures_.erase(tick);
        return;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "άγνωστο σφάλμα";
    }
    try {
        const std::string reason = std::string("Απρόβλεπτο σφάλμα (") + tick + "): " + failure;
        if (!current_.empty()) keepForLater(current_, reason);
        else {
            d_.view.setExitEnabled(true);
            d_.view.setStageVisible(false);
            d_.view.showErrors(kErrorLabel, reason);
            // Logged once while the same failure repeats at every tick.
            std::string& last = tickFailures_[tick];
            if (last != reason) logError(reason);
            last = reason;
        }
        // The job ended here, as every job does in a command-line run.
        if (!current_.empty() && !d_.flags.CommandLine.empty() && unloadWindow) unloadWindow();
    } catch (...) {
        // Reporting failed too (no memory left): the tick still ends here.
    }
    current_.clear();
}

void SigningEngine::keepForLater(const std::string& job, const std::string& reasonUtf8) {
    deferred_.insert(job);
    d_.view.setExitEnabled(true);
    d_.view.setStageVisible(false);
    d_.view.showErrors(kErrorLabel + job, reasonUtf8 + " — θα ξαναδοκιμαστεί");
    // Logged once per job and cause, not at every try.
    auto [at, added] = reported_.try_emplace(job, reasonUtf8);
    if (added || at->second != reasonUtf8) {
        at->second = reasonUtf8;
        logWarning(job + ": " + reasonUtf8 + " (θα ξαναδοκιμαστεί)");
    }
}

std::optional<std::string> SigningEngine::chooseJob(const std::vector<std::string>& waiting) {
    auto isWaiting = [&](const std::string& name) {
        return std::find(waiting.begin(), waiting.end(), name) != waiting.end();
    };
    std::erase_if(deferred_, [&](const std::string& name) { return !isWaiting(name); });
    std::erase_if(reported_, [&](const auto& entry) { return !isWaiting(entry.first); });
    if (waiting.empty()) return std::nullopt;
    for (const std::string& name : waiting)
        if (!deferred_.contains(name)) return name;
    deferred_.clear();  // every one has failed since: a new round
    return waiting.front();
}

fs::path SigningEngine::startOfTick() {
    const fs::path spool = spoolFolder(d_.drive);
    recoverCopySteps(d_.drive);
    journal_.forgetFinished(spool);
    showWaiting(d_.view);
    return spool;
}

void SigningEngine::ExecuteAll() {
    const fs::path spool = startOfTick();

    // Copies (and other codes of five zeros) first, then this device's jobs,
    // then the answers another program waits for; other devices' jobs stay.
    const std::string& serial = d_.drv.SerialNumber_;
    std::vector<std::string> waiting = listFiles(spool, serial + "00000*.*");
    if (waiting.empty() || !deferred_.empty()) {
        for (const std::string& name : listFiles(spool, serial + "*.*"))
            if (std::find(waiting.begin(), waiting.end(), name) == waiting.end()) waiting.push_back(name);
    }
    if (waiting.empty() || !deferred_.empty()) {
        for (const std::string& name : listFiles(spool, "web*")) waiting.push_back(name);
    }
    auto job = chooseJob(waiting);
    if (!job) return;
    current_ = *job;
    JobRun(*this, *job).executeAll();
    current_.clear();
}

void SigningEngine::ExecuteAllBoxOff() {
    const fs::path spool = startOfTick();
    // Every device's jobs, in folder order; never an answer another program
    // waits for, nor a file still being written.
    std::vector<std::string> waiting = listFiles(spool, "*");
    std::erase_if(waiting, [](const std::string& name) { return JobName::parse(name).isNoJob(); });
    auto job = chooseJob(waiting);
    if (!job) return;
    current_ = *job;
    JobRun(*this, *job).executeAllBoxOff();
    current_.clear();
}

void SigningEngine::deletePendingJobsOfThisDevice() {
    const fs::path spool = spoolFolder(d_.drive);
    for (const std::string& name : listFiles(spool, d_.drv.SerialNumber_ + "*.*")) {
        removeQuietly(spool / name);
        journal_.forget(name);
    }
}

}  // namespace quon
