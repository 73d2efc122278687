#pragma once
// A signing from the device's answer to its end, whoever started it: a spool
// job (ExecuteAll) or a document named directly (ExecuteAllCmd). Both tell a
// refusal with the same texts, keep the history in the same folder, print
// through the same placement and remove the document the same way. Where
// the two differ, the caller says how.

#include <cstdint>
#include <filesystem>
#include <string>

#include "driver/engine/jobs/ftp_copy_register.h"
#include "driver/engine/jobs/signing_engine.h"
#include "driver/engine/placement_variant.h"

namespace quon {

// Deleted when there; a file that is already gone is what was wanted.
void removeQuietly(const std::filesystem::path& path);
// Deleted, and the deletion flushed to disk; false when it could not be deleted.
bool removedDurably(const std::filesystem::path& path);

// What every job shows before it looks for its document.
void showWaiting(IStatusView& view);

// The texts a signing shows beyond its own steps (UTF-8).
namespace signing_text {
inline constexpr const char* kErrorLabel = "Λάθος: ";
// A signature of the component's emulated device, in the status window (the
// port follows) and at the end of the job's line in the job log.
inline constexpr const char* kEmulatedDeviceNotice =
    "Υπογραφή από την εξομοιωμένη ΕΑΦΔΣΣ, όχι φορολογική σήμανση — quonports.ini, πόρτα ";
inline constexpr const char* kEmulatedDeviceLogged = "signed on the emulated device, not a fiscal signature";
}  // namespace signing_text

class SigningJob {
public:
    virtual ~SigningJob() = default;
    SigningJob(const SigningJob&) = delete;
    SigningJob& operator=(const SigningJob&) = delete;

protected:
    // A spool job has a message of its own for kFilesNotWritten; a document named
    // directly is told it as any other refusal.
    enum class RefusalTexts { WithFilesNotWritten, GeneralOnly };
    // A spool job prints on its output entry as configured; the command line
    // and the out-of-order job upper-case it (the upper-cased entry picks the
    // route and names a printer, a port or file keeps its spelling).
    enum class EntrySpelling { AsGiven, UpperCased };

    SigningJob(SigningEngine& engine, EngineDeps& deps, std::filesystem::path document);

    void showCallingDevice();
    // After the device's answer: whether the component's emulated device
    // gave the signature, which nobody may take for a fiscal one.
    void noteSigningDevice(const IBox& box);
    // The device component with the settings copied to it; without one the
    // answer is -1 (the job may be tried again) and says why.
    IBox* componentForSigning();
    // The result file's second line: an error text in DOS Greek for DOS programs.
    std::string resultText() const;
    // The answer is in the result file(s): the caller's code, and the
    // document's "TMP" file goes.
    void answered();
    // The job's answer could not be written (UTF-8, why): a caller waiting
    // for it gets none, so the status window, the log and the job's line in
    // the job log say so. The job itself goes on.
    void answerNotWritten(const std::string& cause);
    void removeTemporaryFile();

    bool abortsOnError() const;
    // -9 and below: the document can never be signed, however often it is tried.
    bool refusedForGood() const;
    // AbortJobOnError_: the exit button, and the error in the labels when
    // message boxes are suppressed.
    void showAbort();
    // A refusal for good, in a message box unless message boxes are suppressed.
    void tellRefusal(RefusalTexts texts);
    static std::string filesNotWrittenText();

    // Beside the device component's signature files; made when missing.
    std::filesystem::path historyFolder();
    // The history folder, and where the registers of FTP copies lie.
    HistoryPlace historyPlace();
    // Pri_ takes the entry, then the placement prints the document on it.
    // "LPT0" prints nothing and a failed print is told: both end the job in
    // the clean-up step.
    void printTo(PlacementVariant variant, std::string entry, EntrySpelling spelling, const std::string& text,
                 const std::string& qr, bool withPicture);

    // The ends of a job; each runs once, whichever comes first.
    void cleanUp(const std::string& error = {});
    void endStep();
    void finished();
    // What a kind of job does when it ends, before the window unloads.
    virtual void whenFinished() {}
    // Where the document came from, for the job log.
    virtual std::string jobSource() const = 0;
    // The job's name in the job log.
    virtual std::string jobName() const { return file_.filename().string(); }
    // The code its caller was answered with.
    virtual int loggedCode() const { return err_; }
    // The signature, or the error text (Windows-1253).
    virtual std::string loggedReply() const { return reply_; }

    SigningEngine& e_;
    EngineDeps& d_;
    std::filesystem::path file_;
    std::int16_t err_ = 0;
    std::string reply_;  // the signature, or the error text (Windows-1253)
    std::string qr_;
    bool ended_ = false;
    bool triedAgainLater_ = false;  // not an end: no line in the job log
    bool onEmulatedDevice_ = false;  // signed by the component's emulated device
    std::string endError_;          // what went wrong after the device's answer (UTF-8)
    std::string answerError_;       // why the answer files were not written (UTF-8)

private:
    void showErrorInLabels();
    // The job's line in the job log: the signature counter, or why it failed.
    void logEnd() noexcept;
};

}  // namespace quon
