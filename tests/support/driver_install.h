#pragma once
// QuonDriver installed in a temporary folder and run as its own process, as a
// point-of-sale machine runs it: a program folder with the program, the device
// component and their settings files; a drive (QUON_DRIVE) for the engine's
// BBox folders and the drop folders; a current folder for the result files.
// The program runs headless (offscreen, answering its own questions) with a
// lock folder of its own, so that tests never meet each other's drivers.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quon::testing {

// The Param.ini values the tests set; the rest stay at their defaults.
struct DriverParams {
    std::vector<std::string> sources;  // "fin" items
    std::vector<std::string> outputs;  // "PrN" items
    std::string separator;             // "Sep"
    bool ftpUse = false;               // "FTP": FTP documents signed at once and answered
    int ftpInterval = 0;               // "FTI": seconds between polls of the FTP sources
    bool suppressErrors = true;        // "sup": errors in the status labels, not in message boxes
};

class DriverInstall {
public:
    // Makes the folders under `root` and puts the program and the component in.
    explicit DriverInstall(const std::filesystem::path& root);

    // The settings and the fiscal data in `folder` instead of the program
    // folder, named by a data-folder file beside the program as the package
    // names /var/lib/quon. Call before the settings are written.
    void placeDataIn(const std::filesystem::path& folder);

    // Param.ini with automatic start and errors shown in the status labels;
    // Param2.ini with the tax files kept.
    void writeSettings(const DriverParams& params) const;
    // quonports.ini, replaced in one step (the component reads it at every call).
    void writePortMap(const std::string& text) const;

    const std::filesystem::path& program() const { return program_; }
    // Where the settings files and the fiscal data lie: the program folder
    // unless placeDataIn() named another.
    const std::filesystem::path& data() const { return data_; }
    const std::filesystem::path& drive() const { return drive_; }
    const std::filesystem::path& work() const { return work_; }
    const std::filesystem::path& runtime() const { return runtime_; }
    std::filesystem::path spool() const { return drive_ / "BBox" / "Spool"; }
    std::filesystem::path signatureFiles() const { return data_ / "SignFiles"; }
    std::filesystem::path history() const { return signatureFiles() / "History"; }

private:
    std::filesystem::path program_, data_, drive_, work_, runtime_;
};

// Another user than the test's own, for a run of the driver (the test must
// run as root to give it): the user and group ids, the supplementary groups,
// the runtime folder and home that user owns, and the current folder it runs
// in (empty: the installation's).
struct RunAs {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
    std::filesystem::path runtime, home, work;
};

// One run of the installed QuonDriver.
class DriverProcess {
public:
    explicit DriverProcess(const DriverInstall& install) : install_(install) {}
    ~DriverProcess();  // a driver still running is killed
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    // Starts the program (hidden, "-h"); its output goes to driver.log in the
    // current folder. False when it could not be started.
    bool start();
    // From here on the program runs on this X display (":N") with its main
    // window shown (no "-h"), where someone could click; empty: headless.
    void showOn(std::string display) { display_ = std::move(display); }
    // Runs the program for one command line (`args`, e.g. "1 makezreport 0
    // 0 0") in the current folder and waits for its end, at most `timeout`;
    // its exit code, -1 when it had to be killed or could not be started.
    int runCommandLine(const std::vector<std::string>& args,
                       std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // "NAME=value" added to the program's environment at the next start().
    void addEnvironment(std::string entry) { extraEnvironment_.push_back(std::move(entry)); }
    // The next runs as that user; its output still goes to driver.log.
    void runAs(RunAs user) { user_ = std::move(user); }
    // True once the driver has greeted the device and written Serial.Num.
    bool waitUntilOnLine(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // SIGKILL: the machine loses power, as far as the driver can tell.
    void kill();
    // SIGTERM and wait, five seconds at most, then SIGKILL. True when it
    // ended by itself within those five seconds.
    bool stop();
    bool running();
    pid_t pid() const { return pid_; }
    std::string log() const;

private:
    bool startWith(const std::vector<std::string>& args);
    bool reap(int signal);
    const DriverInstall& install_;
    std::vector<std::string> extraEnvironment_;
    std::string display_;
    std::optional<RunAs> user_;
    pid_t pid_ = -1;
};

// Polls `done` every 20 ms until it is true or the time is up.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Writes a file elsewhere and renames it into place, as a point-of-sale
// program hands over a finished document.
void dropFile(const std::filesystem::path& path, const std::string& bytes);

// The regular files of a folder (none when it is missing).
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder);

std::string readBytes(const std::filesystem::path& path);

}  // namespace quon::testing
