#pragma once
// The signing engine: pick-up of documents into the spool folder every
// 150 ms, and one spool job every 300 ms — signed by the device, answered in
// result files, kept in the history, printed, copied. One job at a time: a
// tick that comes while a job is still running (a message box lets the
// window's timers fire) does nothing.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/device/ibox.h"
#include "common/job_log.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "common/settings/cls_prop.h"
#include "driver/config/driver_state.h"
#include "driver/config/startup_flags.h"
#include "driver/engine/jobs/job_journal.h"
#include "driver/engine/jobs/status_view.h"
#include "driver/engine/pickup/drive_lock.h"
#include "driver/engine/pickup/pickup_memory.h"

namespace quon {

class PrintOutput;
class IPrinterSystem;

struct EngineDeps {
    DriverState& drv;           // the main window's values, read at every job
    const StartupFlags& flags;  // the stored command line
    IStatusView& view;
    IPrompter& prompter;
    std::function<IBox*()> box;
    const IClock& clock;
    IProcessRunner& runner;
    PrintOutput& printOutput;             // Windows-style outputs
    IPrinterSystem& printers;             // raw jobs on shared printers
    std::filesystem::path drive;          // the spool folder's drive
    std::filesystem::path currentFolder;  // result files, Documents.Dat
    std::filesystem::path appFolder;      // the QR picture, the port map of raw outputs
    const clsProp& prop;                  // the live settings object, handed to the component at every signing
    std::size_t pieceSize = 499'999;
};

class SigningEngine {
public:
    explicit SigningEngine(EngineDeps deps);

    // Timer1 (150 ms): pick-up.
    void pickupTick();
    // Timer (300 ms): one job, with the device or out of order.
    void jobTick();

    // The two timers; the copy step stops both while it writes copies.
    bool pickupEnabled() const { return pickupEnabled_; }
    bool jobsEnabled() const { return jobsEnabled_; }
    void setTimers(bool pickup, bool jobs) {
        pickupEnabled_ = pickup;
        jobsEnabled_ = jobs;
    }

    // One spool job with the device / without it.
    void ExecuteAll();
    void ExecuteAllBoxOff();
    // The document named in drv.FileIn, signed at once without the spool
    // folder (a command line, an FTP answer); see execute_all_cmd.cpp.
    // `signingId`, when given, is the device's ID for the signing: the same
    // document tried again after the program was stopped gives the same one.
    // True when the job's result file was written (false: not run, or the
    // file could not be written), so a caller never takes an older one.
    // `source` names where the document came from in the job log ("command
    // line" when not given).
    bool ExecuteAllCmd(const std::string& CmdPrnDev_ = {}, const std::string& signingId = {},
                       const std::string& source = {});
    // The bytes the last ExecuteAllCmd wrote to its result file (empty when
    // it wrote none). A caller that sends the answer on takes it from here:
    // read back, the shared "Result" may already be a command line's that
    // signed in the same folder since.
    const std::string& lastCommandAnswer() const { return lastCommandAnswer_; }

    // Signing stopped: another engine may take the drive.
    void releaseDrive() { driveLock_.release(); }

    // The exit button: the pending jobs of this device are deleted.
    void deletePendingJobsOfThisDevice();

    // The engine's message box: the text first shows in the stage label.
    void msgBoxQuon(const std::string& prompt, MsgIcon icon, const std::string& title = "");

    // Every job that ends leaves its line here (QuonJobs.log in the App folder).
    JobLog& jobLog() { return jobLog_; }

    // Which device gave the last signature: the component's emulated one or
    // another. While the emulated one signs, the status window says so; the
    // log tells when signing turns to it.
    void signedOnDevice(bool emulated);

    // Called when a job ends in command mode: the status window unloads.
    std::function<void()> unloadWindow;
    // The reprint of the last document ("last no question"), once it exists.
    std::function<void()> reprintLast;
    // The documents fetched from elsewhere (the FTP sources), after a local
    // pick-up pass (at most once between two job ticks while those run): a
    // poll is started, or what the poll running beside the engine handed
    // over is done; a fetched document may be signed at once through
    // ExecuteAllCmd.
    std::function<void()> pollRemoteSources;

private:
    friend class JobRun;
    // What every job tick does first; the spool folder.
    std::filesystem::path startOfTick();
    // The job to take from those waiting, in their order: the first one that
    // has not failed on its own since the others were tried; when every one
    // has, a new round begins. A job that keeps failing never holds up the
    // rest of the queue.
    std::optional<std::string> chooseJob(const std::vector<std::string>& waiting);
    // A job that failed for a reason of its own (not the device's answer)
    // stays in the spool folder for a later tick; the operator sees why.
    void keepForLater(const std::string& job, const std::string& reasonUtf8);
    // Runs one tick's work; whatever it throws is reported and the tick ends
    // there, the job in hand kept for a later tick.
    void guarded(const char* tick, const std::function<void()>& work);

    EngineDeps d_;
    JobLog jobLog_;
    JobJournal journal_;
    DriveLock driveLock_;  // one engine per drive: both ticks wait while another holds it
    PickupMemory pickup_;
    std::optional<bool> signedOnEmulated_;  // of the last signature; nothing before the first
    bool polledSinceJobTick_ = false;       // see pickupTick()
    bool pickupEnabled_ = true;
    bool jobsEnabled_ = false;
    bool busy_ = false;
    std::string current_;                              // the job in hand
    std::string lastCommandAnswer_;                    // see lastCommandAnswer()
    std::set<std::string> deferred_;                   // failed on their own this round
    std::map<std::string, std::string> reported_;      // the last failure logged per job
    std::map<std::string, std::string> tickFailures_;  // the last failure logged per kind of tick
};

}  // namespace quon
