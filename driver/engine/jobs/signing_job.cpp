/*
 * Carries a signing job from the device's answer to its end. err_ and reply_ hold the device's
 * code and its signature or error text (Windows-1253), and every later step reads them: the result
 * text, the refusal message, the printing and the job-log line. cleanUp, endStep and a print that
 * fails all lead into finished(). The ended_ flag lets finished() run only once, so any end call
 * after the first does nothing. finished() writes the job-log line unless the job is kept for a
 * later tick, then runs the subclass hook, then unloads the window in command-line mode.
 */
#include "driver/engine/jobs/signing_job.h"

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/box_settings.h"
#include "common/device/result_codes.h"
#include "common/log.h"
#include "common/number_text.h"
#include "common/private_files.h"
#include "common/settings/cls_prop.h"
#include "common/text_file.h"
#include "driver/config/startup_texts.h"
#include "driver/engine/jobs/history.h"
#include "driver/engine/jobs/placement_job.h"
#include "driver/engine/jobs/print_ports.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/placement.h"
#include "driver/greek/greek437g.h"
#include "driver/output/print_route.h"
#include "driver/output/qr_picture.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAttention = "Προσοχή !";
constexpr const char* kWrongSignatureText = "Η ΠΑΗΨΣ του παραστατικού είναι λανθασμένη !!!";
constexpr const char* kCallSupplier = "Επικοινωνήστε με τον προμηθευτή της ΕΑΦΔΣΣ ";
constexpr const char* kError13 = "Προσοχή ! Λάθος -13";
constexpr const char* kFilesProblem = "Πρόβλημα στην δημιουργία αρχείων ΕΑΦΔΣΣ ";
constexpr const char* kCleanupError = "Λάθος : ";
// A job the device did not sign (no marker, a copy), in the job log.
constexpr const char* kUnsigned = "printed unsigned";
// A job whose answer files could not be written.
constexpr const char* kAnswerNotWritten = "Η απάντηση (Result) δεν γράφτηκε: ";
// The number shown before the description of an unexpected error.
constexpr int kUnexpectedErrorNumber = 1;

}  // namespace

// Errors go into ec and are dropped, so a missing file or a deletion that fails never throws a
// filesystem error.
void removeQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

bool removedDurably(const fs::path& path) {
    std::error_code ec;
    // fs::remove returns false both when the file was absent and on an error, so unlike
    // removeQuietly an already-missing file reports false here.
    if (!fs::remove(path, ec) || ec) return false;
    // The parent folder is synced because the deletion is a change to its directory entry, not to
    // the file's data.
    syncFolder(path.parent_path());
    return true;
}

void showWaiting(IStatusView& view) {
    view.hideErrors();
    view.setStage(stage::kWaiting);
    view.setExitEnabled(true);
}

SigningJob::SigningJob(SigningEngine& engine, EngineDeps& deps, fs::path document)
    : e_(engine), d_(deps), file_(std::move(document)) {}

void SigningJob::showCallingDevice() {
    d_.view.setStage(stage::kCallingDevice);
    d_.view.setExitPicture(2);
}

void SigningJob::noteSigningDevice(const IBox& box) {
    // A failed job leaves onEmulatedDevice_ false and tells the engine nothing, so the engine's
    // last-signature state changes only on a real signature.
    if (err_ != 0) return;  // no signature, from no device
    onEmulatedDevice_ = box.signedOnEmulatedDevice();
    e_.signedOnDevice(onEmulatedDevice_);
}

IBox* SigningJob::componentForSigning() {
    IBox* box = d_.box();
    if (!box) {
        err_ = kNoComponent;
        // The text is converted to Windows-1253 because reply_ holds the device's answers in that
        // encoding and the later steps decode it with win1253ToUtf8.
        reply_ = utf8ToWin1253(texts::kComponentUnusable);
        return nullptr;
    }
    // The settings are copied at every signing, so a change to the live settings object reaches
    // the component on the next job.
    SetBoxProperties(*box, d_.prop);
    return box;
}

// Only an error text is converted for DOS programs; a signature (err_ == 0) is returned as it is.
std::string SigningJob::resultText() const { return d_.drv.Dos_ && err_ != 0 ? winToDosGreek(reply_) : reply_; }

void SigningJob::answered() {
    d_.drv.ResultCommand = err_;
    removeTemporaryFile();
}

void SigningJob::answerNotWritten(const std::string& cause) {
    answerError_ = std::string(kAnswerNotWritten) + cause;
    d_.view.setExitEnabled(true);
    d_.view.showErrors(signing_text::kErrorLabel + jobName(), answerError_);
    logError(jobName() + ": " + answerError_);
}

// The temporary file's name is the document's full path with "TMP" appended, e.g. /x/doc.txt gives
// /x/doc.txtTMP.
void SigningJob::removeTemporaryFile() { removeQuietly(file_.string() + "TMP"); }

bool SigningJob::abortsOnError() const { return d_.drv.AbortJobOnError_ && err_ != 0; }

bool SigningJob::refusedForGood() const { return err_ <= kRefusedForGood; }

void SigningJob::showAbort() {
    d_.view.setExitEnabled(true);
    // With message boxes suppressed, the labels show the error in place of a box.
    if (d_.drv.SupressError_) showErrorInLabels();
}

void SigningJob::tellRefusal(RefusalTexts texts) {
    // When boxes are suppressed nothing is shown here; endStep puts a nonzero error in the labels
    // instead.
    if (d_.drv.SupressError_) return;
    std::string text;
    // The wrong-signature code has its own text; kFilesNotWritten gets the files text only for
    // WithFilesNotWritten; any other code shows its number and the reply converted to UTF-8.
    if (err_ == kInvalidSignature)
        text = std::string(kAttention) + "\r\n" + kWrongSignatureText + "\r\n" + kCallSupplier;
    else if (err_ == kFilesNotWritten && texts == RefusalTexts::WithFilesNotWritten)
        text = filesNotWrittenText();
    else
        text = std::string(kAttention) + "\r\n(" + std::to_string(err_) + ") " + win1253ToUtf8(reply_) + "\r\n" +
               kCallSupplier;
    e_.msgBoxQuon(text, MsgIcon::Error, texts::kDeviceMessageTitle);
}

std::string SigningJob::filesNotWrittenText() { return std::string(kError13) + "\r\n" + kFilesProblem; }

fs::path SigningJob::historyFolder() {
    fs::path folder = boxFoldersOf(d_.box(), d_.currentFolder).history;
    (void)makePrivateFolder(folder);
    // The result of making the folder is ignored; the path is returned either way.
    return folder;
}

HistoryPlace SigningJob::historyPlace() { return {historyFolder(), ftpCopyRegisterFolder(d_.appFolder)}; }

void SigningJob::printTo(PlacementVariant variant, std::string entry, EntrySpelling spelling, const std::string& text,
                         const std::string& qr, bool withPicture) {
    const bool upperCased = spelling == EntrySpelling::UpperCased;
    // Pri_ keeps the entry in the spelling that printing uses.
    d_.drv.Pri_ = upperCased ? upperAscii(entry) : entry;
    d_.view.setExitPicture(3);
    // A no-print entry ends the job at once through cleanUp with no error, which still removes the
    // document.
    if (isNoPrintOutput(entry)) {
        cleanUp();
        return;
    }
    PlacementJob placement = placementFor(d_.drv, file_, upperCased ? upperCasedEntryForPrinting(entry) : entry, text,
                                          qr, d_.pieceSize);
    const fs::path bitmap = qrBitmapPath(d_.appFolder);
    // The QR picture is attached only for a Windows output and only when the bitmap was made;
    // otherwise the placement prints without it.
    if (withPicture && isWindowsOutput(entry) && QrPicture(qr, bitmap)) placement.qrPicture = bitmap;

    EngineRawOutput raw(d_.printers, d_.appFolder);
    EnginePrintOut printOut(d_.printOutput);
    PlacementPorts ports{raw, printOut, d_.runner, [this](const std::string& s) { d_.view.setStage(s); }};
    auto outcome = PlaceAndPrint(placement, variant, ports);
    // A placement error and a print failure become one failure text; a success with no print
    // failure returns without ending the job, so the caller's own end step runs.
    const std::string failure = !outcome ? outcome.error() : outcome->printFailure;
    if (failure.empty()) return;
    // A command line's caller learns it from the exit code (its answer stands).
    d_.drv.PrintFailure_ = win1253ToUtf8(failure);
    // The error is not empty here, so cleanUp removes the document and shows it in a message box.
    cleanUp(d_.drv.PrintFailure_);
}

void SigningJob::cleanUp(const std::string& error) {
    if (ended_) return;
    // The document and its TMP file both go, whatever the outcome.
    removeQuietly(file_);
    removeTemporaryFile();
    d_.view.setExitEnabled(true);
    // endError_ is set before finished(), so the job-log line can carry it.
    endError_ = error;
    if (!error.empty())
        e_.msgBoxQuon(std::string(kCleanupError) + std::to_string(kUnexpectedErrorNumber) + "\r\n" + error,
                      MsgIcon::Error);
    finished();
}

void SigningJob::endStep() {
    if (ended_) return;
    // With message boxes suppressed, a failed job's error stays visible in the labels.
    if (err_ != 0 && d_.drv.SupressError_) {
        d_.view.setExitEnabled(true);
        showErrorInLabels();
    }
    finished();
}

void SigningJob::finished() {
    if (ended_) return;
    ended_ = true;
    // A job kept for a later tick gets no line now; it is logged once when it truly ends.
    if (!triedAgainLater_) logEnd();
    whenFinished();
    // Runs only in command-line mode, and only when the engine has set an unload callback.
    if (!d_.flags.CommandLine.empty() && e_.unloadWindow) e_.unloadWindow();
}

void SigningJob::logEnd() noexcept {
    try {
        const int code = loggedCode();
        const std::string reply = loggedReply();
        std::string detail;
        // A failure logs its error text; a signature logs its history counter when one is found,
        // else the reply; an empty reply with code 0 is logged as printed unsigned.
        if (code != 0) detail = win1253ToUtf8(reply);
        else if (const std::string counter = historyCounter(reply); !counter.empty())
            detail = counter;
        else
            detail = reply.empty() ? std::string(kUnsigned) : win1253ToUtf8(reply);
        if (!answerError_.empty()) detail += "; " + answerError_;
        if (!endError_.empty()) detail += "; " + endError_;
        if (onEmulatedDevice_ && code == 0) detail += std::string("; ") + signing_text::kEmulatedDeviceLogged;
        // The line is flagged when the answer files or a later step failed, even when the code is
        // 0.
        e_.jobLog().append({jobSource(), jobName(), code, detail, !answerError_.empty() || !endError_.empty()});
    } catch (...) {
        // The job's end never depends on its log line.
    }
}

void SigningJob::showErrorInLabels() {
    // The stage label is hidden so the two error labels take its place.
    d_.view.setStageVisible(false);
    d_.view.showErrors(signing_text::kErrorLabel + std::to_string(err_), win1253ToUtf8(reply_));
}

}  // namespace quon
