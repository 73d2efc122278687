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
    EndRequest request{signal, info ? info->si_pid : 0};
    (void)!::write(gRequestPipe[1], &request, sizeof request);
    errno = saved;
}

// Only async-signal-safe calls: the line is put together by hand.
void onFatalSignal(int signal) {
    char line[96];
    std::size_t at = 0;
    for (const char* c = texts::kDriverTitle; *c; ++c) line[at++] = *c;
    line[at++] = '[';
    auto number = [&](long value) {
        char digits[24];
        int n = 0;
        do digits[n++] = static_cast<char>('0' + value % 10);
        while ((value /= 10) > 0 && n < 23);
        while (n > 0) line[at++] = digits[--n];
    };
    number(::getpid());
    const char* middle = "]: ended by signal ";
    for (const char* c = middle; *c; ++c) line[at++] = *c;
    number(signal);
    const char* name = signal == SIGSEGV   ? " (SIGSEGV)\n"
                       : signal == SIGBUS  ? " (SIGBUS)\n"
                       : signal == SIGFPE  ? " (SIGFPE)\n"
                       : signal == SIGILL  ? " (SIGILL)\n"
                       : signal == SIGABRT ? " (SIGABRT)\n"
                                           : "\n";
    for (const char* c = name; *c; ++c) line[at++] = *c;
    (void)!::write(STDERR_FILENO, line, at);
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
    logProgramEnd("an exception nobody caught: " + what);
    std::abort();
}

void atExit() {
    if (!gEndLogged) logLine("ended: exit() was called inside the program");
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
    std::signal(SIGPIPE, SIG_IGN);

    if (::pipe2(gRequestPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* notifier = new QSocketNotifier(gRequestPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [requestEnd = std::move(requestEnd)] {
            EndRequest request{};
            while (::read(gRequestPipe[0], &request, sizeof request) == static_cast<ssize_t>(sizeof request)) {
                logProgramEnd(signalName(request.signal) + " from process " + std::to_string(request.sender));
                if (requestEnd) requestEnd();
            }
        });
        struct sigaction action {};
        action.sa_sigaction = onEndSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
    }
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, onFatalSignal);
    std::set_terminate(onTerminate);
    std::atexit(atExit);
}

void logProgramEnd(const std::string& reason) {
    if (!gWatching || gReasonLogged.exchange(true)) return;
    logLine("ending: " + reason);
}

void logEnded(int exitCode) {
    gEndLogged = true;
    logLine("ended, exit code " + std::to_string(exitCode));
}

}  // namespace quon
