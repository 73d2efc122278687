/*
 * Makes the resident driver log why it ends. An end signal's handler only writes the request into
 * a non-blocking pipe; a QSocketNotifier reads it on the program's thread, where logging and
 * requestEnd can run. A fatal signal logs through the signal-safe logger and then re-raises with
 * the default action. An uncaught exception is logged and aborts, and an atexit hook warns when
 * logEnded never ran. gReasonLogged lets only the first reason through.
 */
#include "driver/startup/program_end.h"

#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

#include "common/log.h"
#include "driver/config/startup_texts.h"

namespace quon {

namespace {

struct EndRequest {
    int signal;
    pid_t sender;
};

int gRequestPipe[2] = {-1, -1};
std::atomic<bool> gWatching{false};  // only the resident driver logs its end
std::atomic<bool> gReasonLogged{false};
std::atomic<bool> gEndLogged{false};

void onEndSignal(int signal, siginfo_t* info, void*) {
    const int saved = errno;
    // errno is saved because write may change it under the code the signal interrupted; the whole
    // small struct goes in one write, so the reader gets it in one piece.
    EndRequest request{signal, info ? info->si_pid : 0};
    (void)!::write(gRequestPipe[1], &request, sizeof request);
    errno = saved;
}

// Only async-signal-safe calls: the text is put together by hand.
void onFatalSignal(int signal) {
    char text[64];
    std::size_t at = 0;
    auto put = [&](const char* s) {
        for (; *s && at < sizeof text - 1; ++s) text[at++] = *s;
    };
    put("ended by signal ");
    char digits[12];
    int n = 0;
    // Digits come out last-first and are copied back reversed, and n == 0 makes signal 0 print as
    // "0". Signal 11 gives "ended by signal 11 (SIGSEGV)".
    for (int value = signal; n == 0 || (value > 0 && n < 11); value /= 10)
        digits[n++] = static_cast<char>('0' + value % 10);
    while (n > 0 && at < sizeof text - 1) text[at++] = digits[--n];
    put(signal == SIGSEGV   ? " (SIGSEGV)"
        : signal == SIGBUS  ? " (SIGBUS)"
        : signal == SIGFPE  ? " (SIGFPE)"
        : signal == SIGILL  ? " (SIGILL)"
        : signal == SIGABRT ? " (SIGABRT)"
                            : "");
    text[at] = '\0';
    logFromSignalHandler(LogLevel::Critical, text);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void onTerminate() {
    std::string what = "unknown";
    if (std::exception_ptr caught = std::current_exception()) {
        try {
            std::rethrow_exception(caught);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    }
    logProgramEnd("an exception nobody caught: " + what, LogLevel::Critical);
    std::abort();
}

void atExit() {
    if (!gEndLogged) logWarning("ended: exit() was called inside the program");
}

std::string signalName(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
    }
    return std::to_string(signal);
}

}  // namespace

void watchProgramEnd(std::function<void()> requestEnd) {
    gWatching = true;
    // Ignored so that a write to a closed reader fails with EPIPE rather than ending the program.
    std::signal(SIGPIPE, SIG_IGN);

    if (::pipe2(gRequestPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* notifier = new QSocketNotifier(gRequestPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [requestEnd = std::move(requestEnd)] {
            EndRequest request{};
            // Drains every queued request, and each one calls requestEnd. The non-blocking read
            // fails once the pipe is empty, which ends the loop.
            while (::read(gRequestPipe[0], &request, sizeof request) == static_cast<ssize_t>(sizeof request)) {
                logProgramEnd(signalName(request.signal) + " from process " + std::to_string(request.sender));
                if (requestEnd) requestEnd();
            }
        });
        struct sigaction action {};
        action.sa_sigaction = onEndSignal;
        // With SA_RESTART, system calls interrupted by these signals are restarted instead of
        // failing with EINTR.
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
    }
    // Installed even when the pipe could not be made; the end signals then keep their default
    // action.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, onFatalSignal);
    std::set_terminate(onTerminate);
    std::atexit(atExit);
}

void logProgramEnd(const std::string& reason, LogLevel level) {
    // Runs without watchProgramEnd log nothing here. exchange lets exactly one caller through.
    if (!gWatching || gReasonLogged.exchange(true)) return;
    logLine("ending: " + reason, level);
}

void logEnded(int exitCode) {
    gEndLogged = true;
    logLine("ended, exit code " + std::to_string(exitCode), exitCode == 0 ? LogLevel::Info : LogLevel::Error);
}

}  // namespace quon
