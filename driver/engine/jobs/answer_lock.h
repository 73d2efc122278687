#pragma once
// The answer files of one folder are shared by every QuonDriver that works
// in it: "Result" and "Result" + (printer index + 1), the
// copies a command line makes of "Result" under its operation's name
// ("MakeZRep.Out", "inv.Out"). Point-of-sale programs start one
// command line per document, often several at once in the same folder, and
// the resident driver writes the same files in its current folder. A caller
// that removes the last answer, signs, writes "Result" and copies it to its
// own file must meet nobody between those steps, or it copies another
// caller's answer (another document's signature) or finds none at all.
//
// So those steps run under this lock, one caller at a time: an flock on the
// lock file ".Result.lock" in the folder (hidden, empty, left in place; the
// system drops the lock when its holder dies, so a killed caller never keeps
// it). The wait is bounded, and a caller that cannot have the lock does
// nothing and says so.
//
// The lock is re-entrant within one thread: a command line holds it over its
// whole operation, and the signing it runs takes it again.

#include <chrono>
#include <filesystem>
#include <string>

#include "common/result.h"

namespace quon {

class AnswerFilesLock {
public:
    static constexpr const char* kFileName = ".Result.lock";

    // How long a command line waits for the answer files. A holder keeps them
    // for one operation: a signing (or a Z, a device command) and its
    // printout. A signing first waits for the device port while another
    // program signs on the device (the component's port lock, bounded to a
    // minute) and then makes its exchanges, a status request and the signing
    // itself, each bounded by the link to four tries of 5 s (quonports.ini's
    // defaults) plus the connection. Two minutes cover one such signing on a
    // busy device with room to spare: a caller behind an ordinary one always
    // gets its turn, and one behind a holder that never ends (a process
    // stopped, an output that hangs) is told so instead of waiting for good.
    static constexpr std::chrono::milliseconds kCallerWait{120'000};
    // kCallerWait, or the whole seconds (1 to 3600) of QUON_ANSWER_WAIT_SECONDS
    // when set: a shop whose device answers slowly waits longer.
    static std::chrono::milliseconds callerWait();
    // How long the resident driver waits, on its window's thread: about one
    // signing of a command line. Then its job stays where it is, it is tried
    // again at a later tick, and the status window says why.
    static constexpr std::chrono::milliseconds kEngineWait{5'000};

    // Locks the answer files of `folder` (empty: the current folder), trying
    // for at most `wait`. The failure says why: another process held them all
    // that time, or the lock file cannot be made or opened (its path and the
    // system's reason).
    static Result<AnswerFilesLock> acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait);

    AnswerFilesLock(AnswerFilesLock&& other) noexcept : key_(std::move(other.key_)) { other.key_.clear(); }
    AnswerFilesLock& operator=(AnswerFilesLock&& other) noexcept;
    AnswerFilesLock(const AnswerFilesLock&) = delete;
    AnswerFilesLock& operator=(const AnswerFilesLock&) = delete;
    ~AnswerFilesLock() { release(); }  // the outermost holder lets go

private:
    explicit AnswerFilesLock(std::string key) : key_(std::move(key)) {}
    void release() noexcept;
    std::string key_;  // the lock file's path; empty once moved from
};

}  // namespace quon
