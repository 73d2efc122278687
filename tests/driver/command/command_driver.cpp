/*
 * Sets up a program folder, a work folder and a private runtime folder under one temporary root,
 * installs QuonDriver into the program folder, and starts it as a child with posix_spawn. The
 * child runs in the work folder, with stdin from /dev/null and stderr sent to a numbered log in
 * the runtime folder. start hands back a StartedDriver that owns the pid, and wait polls it until
 * the child is reaped or the timeout runs out. run and runTogether are start followed by wait, and
 * anything never waited for is killed and reaped when its StartedDriver goes.
 */
#include "driver/command/command_driver.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/text_file.h"
#include "support/installed_driver.h"

namespace quon::testing {
namespace fs = std::filesystem;

// root_ is declared before program_, work_ and runtime_, so it already exists when they are built
// from it; putting it after them would break this.
CommandDriver::CommandDriver(const std::string& programFolderName)
    : program_(root_ / programFolderName), work_(root_ / "work"), runtime_(root_ / "runtime") {
    for (const auto& folder : {program_, work_, runtime_}) fs::create_directories(folder);
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    installDriverProgram(program_);
}

void CommandDriver::mapPorts(const std::string& text) const { writeSetting("quonports.ini", text); }

void CommandDriver::writeSetting(const std::string& name, const std::string& bytes) const {
    if (!replaceFile(program_ / name, bytes).ok()) throw std::runtime_error("cannot write " + name);
}

std::string CommandDriver::read(const std::string& name) const { return ReadWholeFile(work_ / name); }

fs::path CommandDriver::write(const std::string& name, const std::string& bytes) const {
    if (!writeFile(work_ / name, bytes).ok()) throw std::runtime_error("cannot write " + name);
    return work_ / name;
}

// The moved-from object gets pid -1, so its destructor skips the kill and only this object owns
// the child.
StartedDriver::StartedDriver(StartedDriver&& other) noexcept
    : pid_(other.pid_), errors_(std::move(other.errors_)), started_(other.started_), status_(other.status_) {
    other.pid_ = -1;
}

// Only a child that was started and never reaped is killed, and waitpid after SIGKILL reaps it so
// no zombie is left.
StartedDriver::~StartedDriver() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// With WNOHANG, waitpid returns 0 while the child runs. Its status is stored because a pid can be
// reaped only once, so later calls answer from status_.
bool StartedDriver::ended() {
    if (status_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = status;
    return true;
}

std::string StartedDriver::errors() const { return ReadWholeFile(errors_); }

DriverRun StartedDriver::wait(std::chrono::milliseconds timeout) {
    DriverRun result;
    while (!ended()) {
        // The timeout counts from the start, not from this call. In runTogether with 60 s, if the
        // first wait takes 50 s, the second driver has about 10 s left.
        if (std::chrono::steady_clock::now() - started_ > timeout) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            // Resetting the pid keeps the destructor from killing it twice. status_ stays empty,
            // so the run reports finished false and exit code -1.
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.finished = status_.has_value();
    result.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    // A child ended by a signal did not exit normally, so exitCode stays -1.
    if (status_ && WIFEXITED(*status_)) result.exitCode = WEXITSTATUS(*status_);
    result.errors = errors();
    return result;
}

StartedDriver CommandDriver::start(const std::vector<std::string>& args) const {
    // argv[0] is the full path, so posix_spawn finds the program without searching PATH. The char
    // pointers point into argvText and envText, which must outlive the spawn call.
    std::vector<std::string> argvText{(program_ / "QuonDriver").string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Headless, as on a server: no display, the program's own runtime folder.
    std::vector<std::string> envText = headlessEnvironment(runtime_);
    if (!display_.empty()) envText.push_back("DISPLAY=" + display_);
    envText.insert(envText.end(), extraEnvironment_.begin(), extraEnvironment_.end());
    std::vector<char*> env;
    for (auto& e : envText) env.push_back(e.data());
    env.push_back(nullptr);

    // starts_ is mutable so this const method can count: the first start logs to stderr-1.log, the
    // second to stderr-2.log.
    const fs::path errors = runtime_ / ("stderr-" + std::to_string(++starts_) + ".log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work_.c_str());
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = -1;
    // A limit is inherited: set in this process around the start, then put
    // back. An ignored SIGXFSZ stays ignored in the child, whose writes then
    // fail with EFBIG instead of ending it.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    void (*savedSignal)(int) = SIG_DFL;
    if (fileSizeLimit_) {
        rlimit limited = saved;
        limited.rlim_cur = static_cast<rlim_t>(*fileSizeLimit_);
        ::setrlimit(RLIMIT_FSIZE, &limited);
        savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    }
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    if (fileSizeLimit_) {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start QuonDriver");
    return StartedDriver(pid, errors);
}

DriverRun CommandDriver::run(const std::vector<std::string>& args, std::chrono::milliseconds timeout) const {
    return start(args).wait(timeout);
}

std::vector<DriverRun> CommandDriver::runTogether(const std::vector<std::vector<std::string>>& commands,
                                                  std::chrono::milliseconds timeout) const {
    std::vector<StartedDriver> started;
    started.reserve(commands.size());
    // Every driver is started before any is waited for, so they run at the same time.
    for (const auto& args : commands) started.push_back(start(args));
    std::vector<DriverRun> runs;
    for (StartedDriver& driver : started) runs.push_back(driver.wait(timeout));
    return runs;
}

}  // namespace quon::testing
