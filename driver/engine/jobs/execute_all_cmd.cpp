// ExecuteAllCmd: one document named directly, signed at once, answered in
// its result file, kept in the history, printed and deleted. No document
// types, no signature selection, no twins, no copies: always Sign_.

#include "driver/engine/jobs/execute_all_cmd.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/document_texts.h"
#include "common/device/ibox.h"
#include "common/device/result_codes.h"
#include "common/log.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "driver/engine/jobs/answer_lock.h"
#include "driver/engine/jobs/history.h"
#include "driver/engine/jobs/result_files.h"
#include "driver/engine/jobs/signing_engine.h"
#include "driver/engine/jobs/signing_job.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// What a writability check writes: more than any answer of a signing.
constexpr std::size_t kResultProbeBytes = 4096;

}  // namespace

Status writeCommandHistoryFiles(const HistoryPlace& place, const std::string& signature, const std::string& qrData,
                                const std::string& cmdPrnDev, const fs::path& document) {
    const std::string name = historyDocumentName(signature, cmdPrnDev);
    // An FTP copy is registered before it exists, so that no copy of a
    // decimal index is ever read as a spool job's hexadecimal one.
    if (!cmdPrnDev.empty()) {
        if (Status registered = registerFtpCopy(place, signature, name); !registered) return registered;
    }
    if (Status copied = copyPrivateFile(document, place.folder / name); !copied) return copied;
    const std::string crlf(kCrLf);
    return replacePrivateFile(place.folder / ("B" + name), signature + crlf + qrData + crlf);
}

fs::path commandResultPath(const fs::path& currentFolder, const std::string& resultFilename) {
    const fs::path name = resultFilename.empty() ? fs::path("Result") : fs::path(resultFilename);
    return name.is_relative() ? currentFolder / name : name;
}

Status checkResultFileWritable(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return Status::failure(path.string() + ": " + std::strerror(EISDIR));
    fs::path probe = path;
    probe += ".probe-" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Status::failure(path.string() + ": " + std::strerror(errno));
    const std::string bytes(kResultProbeBytes, ' ');
    bool ok = true;
    int err = 0;
    // A short write is tried on: the next one fails with the disk's reason.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            err = n < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // No flush to disk: a local file system reserves the space of a write as
    // it takes it (a full disk fails the write), a network one reports at the
    // latest when the file closes, and the answer itself is flushed when it is
    // written. The probe only costs the caller waiting time.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    ::unlink(probe.c_str());
    if (!ok) return Status::failure(path.string() + ": " + std::strerror(err));
    return success();
}

std::string unwrittenAnswerText(std::int16_t code, const std::string& reply, const std::string& cause) {
    if (code == 0)
        return "Το παραστατικό ΥΠΟΓΡΑΦΗΚΕ με ΠΑΗΨΣ " + win1253ToUtf8(reply) +
               " αλλά η απάντηση δεν γράφτηκε: " + cause + ". Μην το στείλετε ξανά για υπογραφή.";
    return "Η απάντηση της ΕΑΦΔΣΣ (" + std::to_string(code) + ") " + win1253ToUtf8(reply) + " δεν γράφτηκε: " + cause;
}

namespace {

// A document named directly: signed at once, answered in the result file the
// caller chose, kept in the history under the caller's suffix, printed on the
// entry in Pri_ and deleted. A refused document stays where it is.
class CommandJob final : public SigningJob {
public:
    CommandJob(SigningEngine& engine, EngineDeps& deps, std::string cmdPrnDev, std::string signingId,
               std::string source)
        : SigningJob(engine, deps, deps.drv.FileIn),
          cmdPrnDev_(std::move(cmdPrnDev)),
          signingId_(std::move(signingId)),
          source_(source.empty() ? "command line" : std::move(source)) {}

    bool answerWritten() const { return answerWritten_; }
    const std::string& answer() const { return answer_; }

    void run() {
        showWaiting(d_.view);
        if (file_.empty()) return;
        d_.view.repaint();
        {
            // The answer files of the current folder are this job's from the
            // removal of the last answer to the writing of its own (a command
            // line holds them already, over its whole run).
            auto answers = AnswerFilesLock::acquire(d_.currentFolder, AnswerFilesLock::kEngineWait);
            if (!answers) {
                answerFilesBusy(answers.error());
                return;
            }
            removeQuietly(resultPath());  // an earlier answer is never taken for this job's
            showCallingDevice();
            sign();
            writeAnswer();
        }
        errorDecision();
        if (err_ == 0) keepAndPrint();
        endStep();
    }

private:
    std::filesystem::path resultPath() const { return commandResultPath(d_.currentFolder, d_.drv.ResultFilename_); }
    void answerFilesBusy(const std::string& cause);
    void sign();
    void writeAnswer();
    void errorDecision();
    void keepAndPrint();
    std::string jobSource() const override { return source_; }

    std::string cmdPrnDev_;
    std::string signingId_;
    std::string source_;
    bool answerWritten_ = false;
    std::string answer_;  // the result file's bytes, once written
    bool tooLarge_ = false;
    std::string deviceReply_;  // before any conversion for a DOS printer
};

// Nothing was signed: the caller is told why, the document stays for a later try.
void CommandJob::answerFilesBusy(const std::string& cause) {
    d_.drv.ResultFileError_ = "Δεν υπογράφηκε τίποτα: τα αρχεία απάντησης του φακέλου " + d_.currentFolder.string() +
                              " τα χρησιμοποιεί άλλη εκτέλεση του οδηγού ή δεν κλειδώνονται: " + cause;
    d_.view.setExitEnabled(true);
    d_.view.setStageVisible(false);
    d_.view.showErrors(signing_text::kErrorLabel + file_.filename().string(), d_.drv.ResultFileError_);
    logWarning(jobSource() + " " + file_.filename().string() + ": " + d_.drv.ResultFileError_);
    triedAgainLater_ = true;  // not an end: no line in the job log
    finished();
}

void CommandJob::sign() {
    const DriverState& drv = d_.drv;
    // A document the device cannot take is refused before a byte of it is
    // read (file_size asks the file system only), and it stays where it is.
    std::error_code sizeError;
    const std::uintmax_t size = fs::file_size(file_, sizeError);
    tooLarge_ = !sizeError && size > kMaxDocumentBytes;
    if (tooLarge_) {
        err_ = kDocumentTooLarge;
        reply_ = utf8ToWin1253(documentTooLargeText(file_.string(), size) + ". Το αρχείο παραμένει στη θέση του.");
    } else if (IBox* box = componentForSigning()) {
        if (!signingId_.empty()) box->nextSigningId(signingId_);
        box->Sign_(drv.Port(), file_.string(), err_, reply_, drv.SupressError_, qr_, drv.Dos_);
        noteSigningDevice(*box);
    }
    deviceReply_ = reply_;
    // A DOS printer gets the signature in its code page; no Greek-to-Latin
    // step here, unlike a spool job.
    if (err_ == 0 && drv.Dos_) reply_ = win1253ToCp737(reply_);
}

void CommandJob::writeAnswer() {
    DriverState& drv = d_.drv;
    // The caller checked beforehand that the file can be written; should it
    // fail now, the caller's error files must say what the device did.
    drv.ResultFileError_.clear();
    std::string content = resultFileContent(err_, resultText(), qr_);
    if (Status written = replaceFile(resultPath(), content); !written) {
        drv.ResultFileError_ = unwrittenAnswerText(err_, deviceReply_, written.error());
    } else {
        answerWritten_ = true;
        answer_ = std::move(content);
    }
    answered();
}

void CommandJob::errorDecision() {
    if (abortsOnError()) {
        showAbort();
        // What cannot be signed at all (too large, not a file) is kept, whatever the setting.
        std::error_code ec;
        if (!tooLarge_ && fs::is_regular_file(file_, ec)) removeQuietly(file_);
    } else if (refusedForGood()) {
        // The document stays where it is: its program decides what happens to it.
        tellRefusal(RefusalTexts::GeneralOnly);
    }
}

void CommandJob::keepAndPrint() {
    try {
        d_.view.setStage(stage::kDeviceOk);
        if (Status kept = writeCommandHistoryFiles(historyPlace(), reply_, qr_, cmdPrnDev_, file_); !kept) {
            cleanUp(kept.error());
            return;
        }
        printTo(PlacementVariant::ExecuteAllCmd, d_.drv.Pri_, EntrySpelling::UpperCased, reply_, qr_, true);
        if (ended_) return;
        removeQuietly(file_);
        d_.view.setExitEnabled(true);
    } catch (const std::exception& e) {
        cleanUp(e.what());
    }
}

}  // namespace

bool SigningEngine::ExecuteAllCmd(const std::string& CmdPrnDev_, const std::string& signingId,
                                  const std::string& source) {
    // A repaint lets window events run, and the status window's activation
    // starts this job: never a second one inside the first.
    if (busy_) return false;
    busy_ = true;
    struct BusyUntilReturn {
        bool& busy;
        ~BusyUntilReturn() { busy = false; }
    } busyUntilReturn{busy_};
    setTimers(false, false);  // the caller enables them again when it needs them
    lastCommandAnswer_.clear();
    CommandJob job(*this, d_, CmdPrnDev_, signingId, source);
    job.run();
    lastCommandAnswer_ = job.answer();
    return job.answerWritten();
}

}  // namespace quon
