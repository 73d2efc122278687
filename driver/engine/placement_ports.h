#pragma once
// Where a placed document goes. The placement decides what is printed; these
// ports carry it out, so the engine can route them to the print output and
// tests can watch them:
//
//   IRawOutput   a port, a shared printer or a file, written byte-exact
//   IPrintOut    the Windows-style printer outputs, through PrintOut
//
// and RunPrinterBatch, the output's ".bat" hook.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/platform.h"
#include "common/result.h"

namespace quon {

class IRawOutput {
public:
    virtual ~IRawOutput() = default;
    // Opens the port, shared printer or file that `target` names, replacing
    // what a file held.
    virtual Status open(const std::string& target) = 0;
    virtual Status write(std::string_view bytes) = 0;
    // Ends the output (a shared printer's job is sent here).
    virtual Status close() = 0;
};

// The raw output for a target that is a plain file path, relative to the
// current folder.
class FileRawOutput : public IRawOutput {
public:
    FileRawOutput() = default;
    ~FileRawOutput() override;
    FileRawOutput(const FileRawOutput&) = delete;
    FileRawOutput& operator=(const FileRawOutput&) = delete;

    Status open(const std::string& target) override;
    Status write(std::string_view bytes) override;
    Status close() override;

private:
    std::FILE* file_ = nullptr;
    std::string target_;
};

// PrintOut of the print output: `entry` is the output entry, `text` bytes to
// print; `more` is true while a document is collected and false for its final
// call, which prints it; `append` 1 adds to a port or file, 0 replaces it;
// `picture` is a picture file to print at the entry's QR place (empty: none).
// Returns PrintOut's result: 1 printed, 0 nothing to do, -1 failed.
class IPrintOut {
public:
    virtual ~IPrintOut() = default;
    virtual std::int16_t PrintOut(const std::string& entry, std::string_view text, bool more, int append,
                                  const std::filesystem::path& picture) = 0;
    // Why the last PrintOut that gave -1 failed.
    virtual std::string lastError() const = 0;
    // Forgets what was collected for a document that gets no final call, so
    // the next document starts clean.
    virtual void abandonDocument() = 0;
    // The font the default printer prints the next document in.
    virtual void setDefaultPrinterFont(const std::string& name, int points) = 0;
};

// Starts the output's hook, `entry` followed by ".bat", through /bin/sh with
// the script as its one argument (never pasted into a command line); does not
// wait. Nothing happens when there is no such file; errors are ignored.
void RunPrinterBatch(const std::string& entry, IProcessRunner& runner);

}  // namespace quon
