#pragma once
// The program's log: one entry per event on stderr, each written whole in a
// single write (the programs and the children they start share stderr). Texts
// are UTF-8.
//
// On a terminal, in a file or a pipe an entry is a line with the time, the
// program and its process id:
//   2026-03-01 10:15:02 QuonDriver[4711]: started, folder /home/shop
// and the text goes out as it is, line breaks included.
//
// Under systemd, when stderr is the journal's own stream (JOURNAL_STREAM names
// it), the journal stamps the time, the program and its id itself: an entry is
// the text behind its priority, sd-daemon style,
//   <3>FTP shop@10.0.0.5/out: login: 530 Login incorrect
// so that `journalctl -p err` finds it. The journal's stream makes an entry of
// every line: the lines of a text are joined by " ⏎ " (any line break, CR LF
// as well as CR or LF, counts once; empty lines go), and other control
// characters become spaces. A program another one started under the same unit
// (quonUpdater beside QuonDriver) writes into that program's stream, which the
// journal names after the first: its entries carry their own name and id
// ("<6>quonUpdater[4712]: ended").

#include <string>
#include <string_view>

namespace quon {

// syslog's priorities, which the journal keeps.
enum class LogLevel { Critical = 2, Error = 3, Warning = 4, Info = 6, Debug = 7 };

// The name the entries carry; the program's file name ("QuonDriver") unless set.
void setLogName(std::string name);

// The local time as the lines carry it: "2026-03-01 10:15:02".
std::string logTimeStamp();

// Writes one whole entry, in a single write.
void logLine(std::string_view text, LogLevel level = LogLevel::Info);
// Something went wrong that the program works around or that may need a look.
void logWarning(std::string_view text);
// Something failed.
void logError(std::string_view text);

// For a signal handler: only async-signal-safe calls, no time stamp (the
// local time is not to be had there). It goes where the entries before it
// went; before the first one, as a line with the program's name and id.
void logFromSignalHandler(LogLevel level, const char* text) noexcept;

// How the entries of this process look.
struct LogForm {
    bool journal = false;  // stderr is the journal's stream: "<N>" and no time stamp
    bool named = true;     // the entry says which program wrote it
};

// Whether a JOURNAL_STREAM value ("device:inode", both decimal) names the
// open file `fd`. Null, malformed or another file's: false.
bool journalStreamNames(const char* journalStream, int fd);

// The form for stderr `fd`, given JOURNAL_STREAM and SYSTEMD_EXEC_PID (the
// process systemd itself started for the unit; null when not told). The
// journal names a stream after the process it was made for, so only that
// process leaves its name out.
LogForm logFormFor(int fd, const char* journalStream, const char* systemdExecPid, long pid);

// One entry as it is written, its line end included.
std::string logEntry(std::string_view text, LogLevel level, const LogForm& form, std::string_view stamp,
                     std::string_view name, long pid);

}  // namespace quon
