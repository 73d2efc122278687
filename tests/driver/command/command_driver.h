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
#include <vector>

#include "support/temp_dir.h"

namespace quon::testing {

struct DriverRun {
    int exitCode = -1;
    bool finished = false;  // false: still running when the time was up (it was killed)
    std::chrono::milliseconds took{0};
    std::string errors;  // what it wrote to stderr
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
    // Runs QuonDriver with these arguments (joined by blanks, they make its
    // command line) and waits for its end.
    DriverRun run(const std::vector<std::string>& args,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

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
};

}  // namespace quon::testing
