/*
 * Sets up QuonDriver in a temporary folder tree, writes its settings and runs it as child
 * processes. DriverInstall makes the program, drive, work and runtime folders and installs the
 * program. placeDataIn can move data_, and writeSettings and writePortMap then write into data_.
 * DriverProcess forks and execs the installed program in a work folder with a prepared
 * environment, appends its output to driver.log and holds pid_ until reap, running or
 * runCommandLine reaps the child. The free helpers poll a condition, drop files by rename and list
 * folders.
 */
#include "support/driver_install.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/paths.h"
#include "common/text_file.h"
#include "support/installed_driver.h"

namespace quon::testing {
namespace fs = std::filesystem;

namespace {

// Joins with ";" and adds none at the ends: {"a","b","c"} gives "a;b;c", and an empty list gives
// "".
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ";" : "") + items[i];
    return text;
}

// Pads one digit with a leading zero: 5 gives "05", while 12 and 123 stay "12" and "123".
std::string twoDigits(int n) {
    const std::string digits = std::to_string(n);
    return digits.size() < 2 ? "0" + digits : digits;
}

}  // namespace

// data_ starts out as the program folder and changes only through placeDataIn.
DriverInstall::DriverInstall(const fs::path& root)
    : program_(root / "program"),
      data_(program_),
      drive_(root / "drive"),
      work_(root / "work"),
      runtime_(root / "runtime") {
    for (const auto& folder : {program_, drive_, work_, runtime_}) fs::create_directories(folder);
    // Replacing the permissions leaves the owner alone with access (mode 0700).
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);  // as a runtime folder must be
    installDriverProgram(program_);
}

void DriverInstall::placeDataIn(const fs::path& folder) {
    fs::create_directories(folder);
    // The data-folder file holds the folder path and a newline.
    if (!replaceFile(program_ / kDataFolderFileName, folder.string() + "\n").ok())
        throw std::runtime_error("cannot write the data-folder file");
    fs::permissions(program_ / kDataFolderFileName, fs::perms::owner_write | fs::perms::owner_read |
                                                        fs::perms::group_read |
                                                        fs::perms::others_read);  // as installed
    // data_ changes only after the file is written, so a throw leaves the install pointing at the
    // old folder.
    data_ = folder;
}

void DriverInstall::writeSettings(const DriverParams& p) const {
    // Each line is a key followed by its value. Only the sources, suppressErrors, outputs and
    // separator come from the params here; for example, sources {"a","b"} gives the line "fina;b".
    std::vector<std::string> lines = {"comcom1",
                                      "fin" + joined(p.sources),
                                      p.suppressErrors ? "sup1" : "sup0",
                                      "dos0",
                                      "AJE0",
                                      "Glo0",
                                      "autostart",
                                      "Elo0",
                                      "Sst00",
                                      "Sen00",
                                      "PrN" + joined(p.outputs),
                                      "Upr0",
                                      "IdTe2e",
                                      "Sep" + p.separator,
                                      "4370",
                                      "SIN0"};
    // Read only after a "fin" line with an FTP source.
    lines.push_back(p.ftpUse ? "FTP1" : "FTP0");
    // An interval of 5 gives "FTI05".
    lines.push_back("FTI" + twoDigits(p.ftpInterval));
    // Both files go to data_, so they land in the folder chosen by placeDataIn when it was called
    // first.
    if (!replaceFile(data_ / "Param.ini", joinCrLf(lines)).ok()) throw std::runtime_error("cannot write Param.ini");
    if (!replaceFile(data_ / "Param2.ini", joinCrLf({"[taxEKeep]=True", "[taxConnect]=False"})).ok())
        throw std::runtime_error("cannot write Param2.ini");
}

void DriverInstall::writePortMap(const std::string& text) const {
    if (!replaceFile(data_ / "quonports.ini", text).ok()) throw std::runtime_error("cannot write quonports.ini");
}

DriverProcess::~DriverProcess() {
    if (pid_ > 0) kill();
}

bool DriverProcess::start() {
    std::error_code ec;
    // Serial.Num is removed first so that waitUntilOnLine sees only a file written by this run;
    // the error code ignores a missing file.
    fs::remove(install_.work() / "Serial.Num", ec);
    // Without a display the program gets "-h" and runs hidden.
    return display_.empty() ? startWith({"-h"}) : startWith({});
}

int DriverProcess::runCommandLine(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
    if (!startWith(args)) return -1;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // Polls every 20 ms; a child ended by a signal also yields -1 below, the same as a timeout.
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The child is reaped, so pid_ no longer names it.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool DriverProcess::startWith(const std::vector<std::string>& args) {
    // Everything the child needs is made before fork(): the test may run
    // threads, and a forked child may only make async-signal-safe calls.
    const std::string program = (install_.program() / "QuonDriver").string();
    const std::string log = (install_.work() / "driver.log").string();
    // The user's own current folder wins when one is set and not empty; otherwise the
    // installation's work folder is used.
    const std::string work = (user_ && !user_->work.empty() ? user_->work : install_.work()).string();
    std::vector<std::string> env = headlessEnvironment(user_ ? user_->runtime : install_.runtime(), install_.drive(),
                                                       display_.empty());
    if (!display_.empty()) env.push_back("DISPLAY=" + display_);
    if (user_) env.push_back("HOME=" + user_->home.string());
    env.insert(env.end(), extraEnvironment_.begin(), extraEnvironment_.end());
    std::vector<char*> envp;
    // envp and argv point into env and argvText, which live until execve in this scope; the forked
    // child has its own copy of them.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvText{"QuonDriver"};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The parent's pid is taken before fork so the child can tell whether it was already orphaned.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // A test that dies must not leave its driver running.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the test died between fork and prctl, the death signal would never come; a changed
        // parent pid shows this, and the child ends instead.
        if (::getppid() != parent) ::_exit(127);
        // Opened in append mode, so each run adds to the same log. If the open fails, the child
        // keeps the outputs it inherited.
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        // Groups, then group id, then user id: once setuid drops root, the other two can no longer
        // be changed. Any failure ends the child with 126.
        if (user_ && (::setgroups(user_->groups.size(), user_->groups.data()) != 0 || ::setgid(user_->gid) != 0 ||
                      ::setuid(user_->uid) != 0))
            ::_exit(126);
        if (::chdir(work.c_str()) != 0) ::_exit(127);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    // True means only that fork succeeded; an exec that fails shows later as exit code 127.
    return true;
}

bool DriverProcess::waitUntilOnLine(std::chrono::milliseconds timeout) const {
    const fs::path serial = install_.work() / "Serial.Num";
    return waitFor(
        [&] {
            std::error_code ec;
            return fs::exists(serial, ec);
        },
        timeout);
}

bool DriverProcess::reap(int signal) {
    if (pid_ <= 0) return true;
    ::kill(pid_, signal);
    // 250 polls of 20 ms, about five seconds.
    for (int i = 0; i < 250; ++i) {  // five seconds for a clean end
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // A child still alive after the polls is killed and reaped, and false is returned. kill goes
    // through the same path and ignores the result.
    pid_ = -1;
    return false;
}

void DriverProcess::kill() { reap(SIGKILL); }
bool DriverProcess::stop() { return reap(SIGTERM); }

// Calling running is what reaps a driver that ended by itself; until then it stays a zombie under
// pid_.
bool DriverProcess::running() {
    if (pid_ <= 0) return false;
    if (::waitpid(pid_, nullptr, WNOHANG) != pid_) return true;
    pid_ = -1;  // it ended by itself
    return false;
}

std::string DriverProcess::log() const { return readBytes(install_.work() / "driver.log"); }

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // done is checked before the deadline, so even a zero timeout tests it once.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void dropFile(const fs::path& path, const std::string& bytes) {
    // The staged copy goes two levels up, beside the watched folder, so that nothing watching the
    // target folder sees a half-written file. For example, /d/BBox/In/a.txt is staged as
    // /d/BBox/.drop-a.txt; rename then moves it into place in one step when both are on one file
    // system.
    const fs::path staged = path.parent_path().parent_path() / (".drop-" + path.filename().string());
    if (!writeFile(staged, bytes).ok()) throw std::runtime_error("cannot write " + staged.string());
    fs::rename(staged, path);
}

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error-code forms keep a missing folder, or an error partway through, from throwing; the
    // list holds what was found before the error.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Sorted by path so tests see a stable order.
    std::sort(files.begin(), files.end());
    return files;
}

std::string readBytes(const fs::path& path) { return ReadWholeFile(path); }

}  // namespace quon::testing
