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

DriverRun CommandDriver::run(const std::vector<std::string>& args, std::chrono::milliseconds timeout) const {
    std::vector<std::string> argvText{(program_ / "QuonDriver").string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Headless, as on a server: no display, the program's own runtime folder.
    std::vector<std::string> envText = headlessEnvironment(runtime_);
    if (!display_.empty()) envText.push_back("DISPLAY=" + display_);
    std::vector<char*> env;
    for (auto& e : envText) env.push_back(e.data());
    env.push_back(nullptr);

    const fs::path errors = runtime_ / "stderr.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work_.c_str());
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    DriverRun result;
    const auto started = std::chrono::steady_clock::now();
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

    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() - started > timeout) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (result.finished && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.errors = ReadWholeFile(errors);
    return result;
}

}  // namespace quon::testing
