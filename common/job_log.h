#pragma once
// The job log: one line an operator can read for every signing job, appended
// to a file in the App folder and written to stderr as well (the journal's,
// under systemd). A line is
//   2026-03-01 10:15:02 | folder /srv/in/*.txt | 1234567890100101... | 0 | 00000123
// the local time, where the document came from, the job's name, the result
// code, and the signature counter (or the error text when the job failed).
// Texts are UTF-8. The file is renamed to ".1" once it passes its size limit
// (".1" to ".2", and so on; the oldest generation goes), under a lock on the
// file, so the resident driver and a command-line run share it: each line is
// written whole in one append.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quon {

inline constexpr const char* kJobLogName = "QuonJobs.log";

struct JobLogEntry {
    std::string source;  // "folder <pattern>", "FTP <source>", "command line"
    std::string job;     // the document's file name
    int code = 0;        // the result file's code
    std::string detail;  // the signature counter, or the error text (UTF-8)
    // Signed (code 0), yet part of the job failed: its answer, its printout.
    bool failed = false;
};

// The line without its end, the time given ("YYYY-MM-DD HH:MM:SS"). Line
// breaks and other control characters in the texts become spaces: one job,
// one line.
std::string jobLogLine(std::string_view stamp, const JobLogEntry& entry);

class JobLog {
public:
    static constexpr std::uintmax_t kDefaultLimit = 1024 * 1024;
    static constexpr int kDefaultGenerations = 3;

    explicit JobLog(std::filesystem::path file, std::uintmax_t limit = kDefaultLimit,
                    int generations = kDefaultGenerations);

    // Appends the entry's line stamped with the local time now, and writes it
    // to stderr (an error there when the job failed, in whole or in part).
    // Never throws and never waits long: a log that cannot be written costs
    // the job nothing; it is told once on stderr, then again only after it
    // worked in between.
    void append(const JobLogEntry& entry) noexcept;
    // Whether lines go to stderr too (they do unless turned off).
    void echoToStderr(bool on) { echo_ = on; }

    const std::filesystem::path& file() const { return file_; }

private:
    bool writeToFile(const std::string& line, std::string& why);

    std::filesystem::path file_;
    std::uintmax_t limit_;
    int generations_;
    bool echo_ = true;
    bool failureTold_ = false;
};

}  // namespace quon
