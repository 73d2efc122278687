#pragma once
// QuonDriver run as a point-of-sale program runs it for one command line: the
// real program (with the device component beside it) in a program folder of
// the test's own, started as a child process in a current folder of its own,
// headless unless given a display, and waited for. The device is whatever
// quonports.ini names.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/temp_dir.h"

namespace quon::testing {

struct DriverRun {
    int exitCode = -1;
    bool finished = false;  // false: still running when the time was up (it was killed)
    std::chrono::milliseconds took{0};
    std::string errors;  // what it wrote to stderr
};

// A QuonDriver started and not yet waited for; killed should it still run
// when this goes.
class StartedDriver {
public:
    StartedDriver(pid_t pid, std::filesystem::path errors)
        : pid_(pid), errors_(std::move(errors)), started_(std::chrono::steady_clock::now()) {}
    StartedDriver(StartedDriver&& other) noexcept;
    StartedDriver& operator=(StartedDriver&&) = delete;
    ~StartedDriver();

    // It has ended (its exit is kept for wait()).
    bool ended();
    // What it has written to stderr so far.
    std::string errors() const;
    // Waits for its end, at most `timeout` from its start, killing it then.
    DriverRun wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    pid_t pid_;
    std::filesystem::path errors_;
    std::chrono::steady_clock::time_point started_;
    std::optional<int> status_;  // once reaped
};

class CommandDriver {
public:
    // `programFolderName` may hold letters a path can hold (Greek included).
    explicit CommandDriver(const std::string& programFolderName = "program");

    // quonports.ini in the program folder.
    void mapPorts(const std::string& text) const;
    // A settings file of the program folder (Param2.ini, ...).
    void writeSetting(const std::string& name, const std::string& bytes) const;
    // Later runs cannot write a file larger than `bytes`, as on a full disk
    // (root included); nothing: no limit.
    void limitFileSize(std::optional<std::uint64_t> bytes) { fileSizeLimit_ = bytes; }
    // Later runs have this display (DISPLAY=`name`, ":N"); empty: none, as on a server.
    void useDisplay(std::string name) { display_ = std::move(name); }
    // "NAME=value" in the environment of later runs.
    void addEnvironment(std::string entry) { extraEnvironment_.push_back(std::move(entry)); }
    // Runs QuonDriver with these arguments (joined by blanks, they make its
    // command line) and waits for its end.
    DriverRun run(const std::vector<std::string>& args,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // Starts QuonDriver with these arguments and returns at once.
    StartedDriver start(const std::vector<std::string>& args) const;
    // Starts one QuonDriver for each argument list, every one before waiting
    // for any, as point-of-sale programs sharing the current folder do, and
    // waits for them all.
    std::vector<DriverRun> runTogether(const std::vector<std::vector<std::string>>& commands,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

    const std::filesystem::path& program() const { return program_; }
    const std::filesystem::path& work() const { return work_; }
    std::filesystem::path signatureFiles() const { return program_ / "SignFiles"; }
    std::filesystem::path history() const { return signatureFiles() / "History"; }

    // A file of the current folder, byte for byte ("" when missing).
    std::string read(const std::string& name) const;
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    TempDir root_;
    std::filesystem::path program_, work_, runtime_;
    std::optional<std::uint64_t> fileSizeLimit_;
    std::string display_;
    std::vector<std::string> extraEnvironment_;
    mutable int starts_ = 0;  // each run's stderr in a file of its own
};

}  // namespace quon::testing
