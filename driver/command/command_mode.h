#pragma once
// Command mode: a point-of-sale program starts QuonDriver with one line; the
// driver runs exactly one operation, answers in a result file and ends. The
// caller learns the outcome only from the files:
//
//   "Result" in the current folder and its copy under the operation's name
//   ("MakeZRep.Out", "GetDll.Out", ..., the document's name + ".Out"), two
//   lines: the code as a file print writes a number (" 0 ", "-16 ") and the
//   reply text; "sendcommand2" writes only its own file, under its prefix.
//
// When an operation cannot run (a missing item, a flag that is no truth
// value, no component, a file that cannot be written) the error files say
// so: "Result" and the operation's file in the program folder, the error
// number (never 0) and its description. The same two lines also replace the
// operation's files where the caller reads them, so that a caller never
// takes an earlier run's answer for this one's.
//
// A document command checks, before anything is signed, that the document is
// a regular file (a FIFO would keep the driver waiting for good) and that its
// answer files can be written: a caller told "failed" about a document that
// was signed would send it again. Should an answer still fail once the device
// has signed, the error files say that the document WAS signed, with its
// signature.

#include <filesystem>
#include <functional>
#include <string>

#include "common/clock.h"
#include "common/device/ibox.h"
#include "common/prompter.h"
#include "common/settings/cls_prop.h"
#include "driver/config/driver_state.h"
#include "driver/config/startup_flags.h"

namespace quon {

// The command status window (FrmCommand) as command mode sees it.
class ICommandStatus {
public:
    virtual ~ICommandStatus() = default;
    virtual void show() = 0;
    // Sets the label and paints it at once: no window messages run during the
    // device call that follows.
    virtual void setText(const std::string& utf8) = 0;
};

// The backup of a device in batch mode: a code and a text (Windows-1253) for
// the signature-files archive (A) and for the history archive (B).
struct BatchBackup {
    std::int16_t codeA = 0;
    std::string textA;
    std::int16_t codeB = 0;
    std::string textB;
};

struct CommandModeDeps {
    DriverState& drv;
    const StartupFlags& flags;
    IPrompter& prompter;
    std::function<IBox*()> box;
    ICommandStatus& status;
    const IClock& clock;
    std::filesystem::path appFolder;      // where the error files go
    std::filesystem::path currentFolder;  // where the caller reads its answers
    const clsProp& prop;                  // the live settings object, handed to the component before a Z

    // The run-environment text to the clipboard; empty where there is no display.
    std::function<void()> copyRunInfo;
    // Signs and prints drv.FileIn (ExecuteAllCmd); with `show` through the
    // signing status window. It writes drv.ResultFilename_ or "Result".
    std::function<void(bool show)> signDocument;
    // Reprints a signed document by reference (ReprintInvC_); writes "Result".
    std::function<void(std::string& reference)> reprint;
    // The batch backup into `folder` (moving the files when `move`).
    std::function<BatchBackup(bool move, const std::string& folder)> backup;
};

// The program's exit codes in command mode. A document signed but not
// printed keeps its answer (it is signed: sent again it would be signed
// twice), and only the exit code and the job log tell that its paper is
// missing.
inline constexpr int kExitAnswered = 0;          // the operation ran, whatever the device answered
inline constexpr int kExitFailed = 1;            // the failure path wrote the error files
inline constexpr int kExitSignedNotPrinted = 2;  // answered, but the printout failed

// Runs the operation of deps.flags.CommandLine; one of the exit codes above.
int runCommandMode(CommandModeDeps& deps);

}  // namespace quon
