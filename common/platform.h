#pragma once
// The few things a program asks of the desktop it runs on, each behind a small
// interface so the core decides and tests can watch. The Qt forms are in
// common/qt/.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quon {

// Other programs of the system, found by the caption they listen on.
class IPeerRegistry {
public:
    virtual ~IPeerRegistry() = default;
    // A program with this caption is running and answers.
    virtual bool exists(const std::string& caption) = 0;
    // Asks it to close; errors are ignored.
    virtual void askToClose(const std::string& caption) = 0;
};

class IProcessRunner {
public:
    virtual ~IProcessRunner() = default;
    // Starts a program with an argument list (never through a shell) and does
    // not wait. False when it could not be started.
    virtual bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) = 0;
    // Runs a program and waits for it; its exit code, or -1 when it could not run.
    virtual int runAndWait(const std::filesystem::path& program, const std::vector<std::string>& args) = 0;

    struct Outcome {
        int exitCode = -1;      // -1 when it could not run, was killed or timed out
        bool timedOut = false;  // still running at the limit: ended, with what it started
    };
    // Runs a program and waits at most `limit` for it. A runner that cannot
    // end a program (a test's fake) waits as runAndWait does.
    virtual Outcome runAndWaitAtMost(const std::filesystem::path& program, const std::vector<std::string>& args,
                                     std::chrono::milliseconds /*limit*/) {
        return {runAndWait(program, args), false};
    }
};

// The platform's notion of an earlier instance of this program.
class IInstanceGuard {
public:
    virtual ~IInstanceGuard() = default;
    // True when another instance already holds the program's lock.
    virtual bool earlierInstanceRunning() = 0;
};

}  // namespace quon
