#include "common/log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace quon {

namespace {

// Joins the lines of a text in one journal entry; visible, and found in no
// text of the programs.
constexpr std::string_view kLineJoint = " ⏎ ";

// The program's file name unless set: the same for every copy of this code in
// the process (the device component carries one of its own).
std::string& logName() {
    static std::string name = program_invocation_short_name;
    return name;
}

// The form of the last entry, for a signal handler, which cannot look it up:
// -1 none yet, else journal * 2 + named.
std::atomic<int> gLastForm{-1};

bool parseDecimal(std::string_view digits, unsigned long long& value) {
    if (digits.empty() || digits.size() > 20) return false;
    value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        const unsigned long long next = value * 10 + static_cast<unsigned>(c - '0');
        if (next / 10 != value) return false;  // overflow
        value = next;
    }
    return true;
}

// The text as one journal line: line breaks joined, other control characters
// blanked (the journal shows a text holding them as a blob, not as text).
void appendJoined(std::string& entry, std::string_view text) {
    bool pendingBreak = false;
    bool any = false;
    std::string line;
    auto flush = [&] {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty()) return;
        if (any) entry += kLineJoint;
        entry += line;
        any = true;
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            pendingBreak = true;
            continue;
        }
        if (pendingBreak) {
            flush();
            pendingBreak = false;
        }
        const auto u = static_cast<unsigned char>(c);
        line += (u < 0x20 && c != '\t') || u == 0x7f ? ' ' : c;
    }
    flush();
}

void writeWhole(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

void setLogName(std::string name) { logName() = std::move(name); }

std::string logTimeStamp() {
    char stamp[32] = {};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return stamp;
}

bool journalStreamNames(const char* journalStream, int fd) {
    if (!journalStream) return false;
    const std::string_view value(journalStream);
    const std::size_t colon = value.find(':');
    unsigned long long device = 0, inode = 0;
    if (colon == std::string_view::npos || !parseDecimal(value.substr(0, colon), device) ||
        !parseDecimal(value.substr(colon + 1), inode))
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    return static_cast<unsigned long long>(st.st_dev) == device && static_cast<unsigned long long>(st.st_ino) == inode;
}

LogForm logFormFor(int fd, const char* journalStream, const char* systemdExecPid, long pid) {
    LogForm form;
    form.journal = journalStreamNames(journalStream, fd);
    if (form.journal) {
        unsigned long long started = 0;
        // Not told: as for the unit's own process, which writes most entries.
        form.named = systemdExecPid && parseDecimal(systemdExecPid, started) &&
                     started != static_cast<unsigned long long>(pid);
    }
    return form;
}

std::string logEntry(std::string_view text, LogLevel level, const LogForm& form, std::string_view stamp,
                     std::string_view name, long pid) {
    std::string entry;
    entry.reserve(text.size() + 64);
    if (form.journal) {
        entry += '<';
        entry += static_cast<char>('0' + static_cast<int>(level));
        entry += '>';
    } else {
        entry.append(stamp).append(" ");
    }
    if (form.named) entry.append(name).append("[").append(std::to_string(pid)).append("]: ");
    if (form.journal) appendJoined(entry, text);
    else
        entry.append(text);
    entry += '\n';
    return entry;
}

void logLine(std::string_view text, LogLevel level) {
    try {
        const long pid = ::getpid();
        const LogForm form = logFormFor(STDERR_FILENO, std::getenv("JOURNAL_STREAM"), std::getenv("SYSTEMD_EXEC_PID"),
                                        pid);
        gLastForm = (form.journal ? 2 : 0) + (form.named ? 1 : 0);
        // One write keeps the entry whole among other writers of the same stderr.
        writeWhole(logEntry(text, level, form, form.journal ? std::string() : logTimeStamp(), logName(), pid));
    } catch (...) {
        // No memory for the entry: the program goes on without it.
    }
}

void logWarning(std::string_view text) { logLine(text, LogLevel::Warning); }
void logError(std::string_view text) { logLine(text, LogLevel::Error); }

void logFromSignalHandler(LogLevel level, const char* text) noexcept {
    char entry[256];
    std::size_t at = 0;
    auto put = [&](const char* s) {
        for (; *s && at < sizeof entry - 1; ++s) entry[at++] = *s;
    };
    auto number = [&](long value) {
        char digits[24];
        int n = 0;
        do digits[n++] = static_cast<char>('0' + value % 10);
        while ((value /= 10) > 0 && n < 23);
        while (n > 0 && at < sizeof entry - 1) entry[at++] = digits[--n];
    };
    const int form = gLastForm.load();
    const bool journal = form >= 2;
    const bool named = form < 0 || form % 2 == 1;
    if (journal) {
        const char head[] = {'<', static_cast<char>('0' + static_cast<int>(level)), '>', '\0'};
        put(head);
    }
    if (named) {
        put(logName().c_str());
        put("[");
        number(::getpid());
        put("]: ");
    }
    put(text);
    entry[at++] = '\n';
    (void)!::write(STDERR_FILENO, entry, at);
}

}  // namespace quon
