// The resident QuonDriver as its own process, headless, in a temporary
// installation (the program with its device component, the device hosted by
// the component): what it leaves on disk, and what other processes of the
// same user can and cannot do to it.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <random>
#include <regex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/file_lock.h"
#include "common/text_file.h"
#include "support/driver_install.h"
#include "support/installed_driver.h"
#include "support/journal_stderr.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string receipt(int n) { return "RECEIPT DOC-" + std::to_string(n) + "\r\nTOTAL 5,00\r\n"; }

// Another QuonDriver of the same user: any arguments, in any installation,
// sharing the runtime folder it is given.
class OtherDriver {
public:
    OtherDriver(const DriverInstall& install, const fs::path& runtime, const std::vector<std::string>& args,
                const fs::path& log) {
        const std::string program = (install.program() / "QuonDriver").string();
        const std::string work = install.work().string();
        const std::string logFile = log.string();
        std::vector<std::string> env = headlessEnvironment(runtime, install.drive(), true);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argStrings = {"QuonDriver"};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStrings) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(work.c_str()) != 0) ::_exit(127);
            int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~OtherDriver() {
        if (pid_ > 0) stop(SIGKILL);
    }
    // Ends it with `signal` (0: lets it end by itself, at most `wait`).
    void stop(int signal, std::chrono::milliseconds wait = 20s) {
        if (signal) ::kill(pid_, signal);
        if (!waitFor([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, wait)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// A connection to the socket a running driver listens on.
int connectTo(const fs::path& socketPath) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void send(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Lines of the log that tell why the program ends.
int endLines(const std::string& log) {
    int count = 0;
    for (std::size_t at = 0; (at = log.find("]: ending: ", at)) != std::string::npos; ++at) ++count;
    return count;
}

// The journal's end of the driver's stderr: a named pipe in the place of
// driver.log, which the driver opens as its stderr and the test reads as the
// journal reads its stream. Reading never waits.
class JournalPipe {
public:
    explicit JournalPipe(const fs::path& path) {
        if (::mkfifo(path.c_str(), 0600) == 0) fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~JournalPipe() {
        if (fd_ >= 0) ::close(fd_);
    }
    JournalPipe(const JournalPipe&) = delete;
    JournalPipe& operator=(const JournalPipe&) = delete;

    // JOURNAL_STREAM for a program whose stderr it is.
    std::string variable() const { return "JOURNAL_STREAM=" + journalStreamOf(fd_); }
    // Everything written so far.
    const std::string& text() {
        char buffer[4096];
        for (ssize_t n; fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            text_.append(buffer, static_cast<std::size_t>(n));
        return text_;
    }

private:
    int fd_ = -1;
    std::string text_;
};

class ResidentDriver : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(inbox_);
        install_.writeSettings({{(inbox_ / "*.txt").string()}, {printed_.string()}, ""});
        install_.writePortMap("com1 = emulated\n");
    }

    int signedDocuments() const {
        int count = 0;
        for (const auto& f : filesIn(install_.signatureFiles())) count += f.filename().string().ends_with("_a.txt");
        return count;
    }
    // Hands over document n and waits until it is signed and printed.
    bool signs(int n, DriverProcess& driver) {
        const int before = signedDocuments();
        dropFile(inbox_ / ("doc" + std::to_string(n) + ".txt"), receipt(n));
        return waitFor(
                   [&] {
                       return signedDocuments() == before + 1 && filesIn(install_.spool()).empty() &&
                              readBytes(printed_).find("DOC-" + std::to_string(n) + "\r") != std::string::npos;
                   },
                   20s) ||
               (ADD_FAILURE() << "document " << n << " not signed:\n"
                              << driver.log(),
                false);
    }

    fs::path socket() const { return install_.runtime() / "quon-QuonDriver"; }
    bool answers() const {
        int fd = connectTo(socket());
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }
    // The close message: the one way another program ends the driver.
    void askToClose() const {
        int fd = connectTo(socket());
        ASSERT_GE(fd, 0);
        send(fd, "close\n");
        ::close(fd);
    }

    TempDir dir_;
    DriverInstall install_{dir_.path()};
    fs::path inbox_ = dir_ / "pos";
    fs::path printed_ = dir_ / "out.prn";
};

// Receipts, journals, the job log and the print file are the shop's: its
// group may read and write them, nobody else, whatever umask the driver was
// started with; folders are setgid so that what is made inside keeps their
// group. Folders an older version made lose only the others' rights.
TEST_F(ResidentDriver, ItsRecordsAreTheShopGroupsAndNobodyElses) {
    // Folders an older version made for everybody to read.
    for (const auto& folder : {install_.history(), install_.spool()}) fs::create_directories(folder);
    for (const auto& folder : {install_.signatureFiles(), install_.history(), install_.spool()})
        ::chmod(folder.c_str(), 0755);

    const mode_t umask = ::umask(022);
    DriverProcess driver(install_);
    ASSERT_TRUE(driver.start());
    ::umask(umask);
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    ASSERT_TRUE(signs(1, driver));

    const fs::path bbox = install_.drive() / "BBox";
    for (const auto& folder : {install_.signatureFiles(), install_.history(), bbox / "Spool"})
        EXPECT_EQ(modeOf(folder), 0750u) << folder;
    for (const auto& folder : {install_.program() / "Journal", install_.program() / "EmulatedDevice", bbox / "Staging",
                               bbox / "History", bbox / "Jobs"})
        EXPECT_EQ(modeOf(folder), 02770u) << folder;
    std::vector<fs::path> records = filesIn(install_.signatureFiles());
    for (const auto& f : filesIn(install_.history())) records.push_back(f);
    for (const auto& f : filesIn(install_.program() / "Journal")) records.push_back(f);
    EXPECT_GE(records.size(), 6u) << "_a, _b, _e, the history copy, its B file, the port lock";
    for (const auto& file : records) EXPECT_EQ(modeOf(file), 0660u) << file;
    EXPECT_EQ(modeOf(install_.program() / "QuonJobs.log"), 0660u);
    EXPECT_EQ(modeOf(printed_), 0660u) << "the print file too";
    driver.stop();
}

// Other drivers of the same user, sharing the runtime folder, come and go:
// started with switches or none, from the same installation or another one,
// running a command line, ended by themselves, by SIGTERM or by SIGKILL at
// any moment. The running driver goes on signing, keeps its socket and lock,
// and logs no end; each of the others says in its log why it ended.
TEST_F(ResidentDriver, OtherDriversSharingItsRuntimeFolderNeitherEndNorTakeItOver) {
    DriverProcess driver(install_);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    ASSERT_TRUE(waitFor([&] { return answers(); }, 10s)) << driver.log();

    TempDir otherRoot;
    DriverInstall other(otherRoot.path());
    other.writeSettings({{(otherRoot / "in" / "*.txt").string()}, {(otherRoot / "out.prn").string()}, ""});
    other.writePortMap("com1 = emulated\n");
    const fs::path othersLog = dir_ / "others.log";

    const std::vector<std::vector<std::string>> starts = {
        {"-h"}, {}, {"-c"}, {"-s"}, {"-c", "-s", "-h"}, {"1", "inv.txt", "0", "cmd.prn"}};
    std::mt19937 random(20260301);
    int document = 0;
    for (int round = 0; round < 36; ++round) {
        const auto& args = starts[static_cast<std::size_t>(round) % starts.size()];
        const bool commandLine = args.size() > 1 && args[0] == "1";
        if (commandLine) {
            ASSERT_TRUE(writeFile(other.work() / "inv.txt", receipt(1000 + round)).ok());
        }
        // Switch lines start in this driver's own installation too.
        const DriverInstall& where = commandLine || round % 2 ? other : install_;
        ++document;
        dropFile(inbox_ / ("doc" + std::to_string(document) + ".txt"), receipt(document));
        OtherDriver second(where, install_.runtime(), args, othersLog);
        switch (round % 3) {
            case 0: second.stop(0); break;
            case 1:
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 600));
                second.stop(SIGTERM);
                break;
            case 2:
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 600));
                second.stop(SIGKILL);
                break;
        }
        ASSERT_TRUE(driver.running()) << "round " << round << ":\n" << driver.log();
    }
    EXPECT_TRUE(waitFor([&] { return signedDocuments() == document && filesIn(install_.spool()).empty(); }, 60s))
        << driver.log();
    EXPECT_TRUE(filesIn(inbox_).empty());
    ASSERT_TRUE(driver.running()) << driver.log();
    EXPECT_TRUE(answers()) << "its socket is still its own";
    EXPECT_EQ(endLines(driver.log()), 0) << driver.log();
    const std::string others = readBytes(othersLog);
    EXPECT_NE(others.find("is held by QuonDriver, process " + std::to_string(driver.pid())), std::string::npos)
        << others;
    EXPECT_NE(others.find("ending: another QuonDriver runs"), std::string::npos) << others;

    askToClose();
    EXPECT_TRUE(waitFor([&] { return !driver.running(); }, 20s)) << driver.log();
    EXPECT_NE(driver.log().find("ending: asked to close by process " + std::to_string(::getpid()) +
                                " with the close message"),
              std::string::npos)
        << driver.log();
}

// Connections that are not the close message, whatever they send or however
// long they stay, change nothing; the close message ends the driver, with its
// reason in the log.
TEST_F(ResidentDriver, StrayConnectionsNeitherEndNorStallIt) {
    DriverProcess driver(install_);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    ASSERT_TRUE(waitFor([&] { return answers(); }, 10s)) << driver.log();

    std::vector<int> held;
    for (const std::string& junk : {std::string("xxclose\n"), std::string("close"), std::string("closed\n"),
                                    std::string("close\nclose\n"), std::string("CLOSE\n"), std::string("close\r\n"),
                                    std::string("\0close\n", 7), std::string(1 << 20, 'c'), std::string()}) {
        int fd = connectTo(socket());
        ASSERT_GE(fd, 0);
        send(fd, junk);
        held.push_back(fd);  // kept open: a client that says no more
    }
    for (int i = 0; i < 20; ++i) held.push_back(connectTo(socket()));
    ASSERT_TRUE(signs(1, driver)) << "stalled by the connections";
    for (int fd : held)
        if (fd >= 0) ::close(fd);
    ASSERT_TRUE(signs(2, driver));
    ASSERT_TRUE(driver.running()) << driver.log();
    EXPECT_EQ(endLines(driver.log()), 0) << driver.log();

    askToClose();
    EXPECT_TRUE(waitFor([&] { return !driver.running(); }, 20s)) << driver.log();
    EXPECT_EQ(endLines(driver.log()), 1) << driver.log();
    EXPECT_NE(driver.log().find("ended, exit code 0"), std::string::npos) << driver.log();
}

// However it ends, the log says why; a driver that was killed leaves nothing
// that stops the next one.
TEST_F(ResidentDriver, EveryEndIsLoggedAndAKilledDriverIsFollowedByTheNext) {
    {
        DriverProcess killed(install_);
        ASSERT_TRUE(killed.start());
        ASSERT_TRUE(killed.waitUntilOnLine()) << killed.log();
        ASSERT_TRUE(waitFor([&] { return answers(); }, 10s));
        killed.kill();  // its lock and socket stay behind
    }
    DriverProcess driver(install_);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    ASSERT_TRUE(waitFor([&] { return answers(); }, 10s)) << driver.log();
    ASSERT_TRUE(signs(1, driver));
    driver.stop();  // SIGTERM
    EXPECT_NE(driver.log().find("ending: SIGTERM from process " + std::to_string(::getpid())), std::string::npos)
        << driver.log();
    EXPECT_NE(driver.log().find("ended, exit code 0"), std::string::npos) << driver.log();
    EXPECT_FALSE(answers());
}

// The answer files of the current folder ("Result", "Result1") are shared
// with the command lines started there: while another program holds them
// the driver signs nothing, says why, and signs once they are free.
TEST_F(ResidentDriver, ItWaitsForTheAnswerFilesAnotherProgramHolds) {
    DriverProcess driver(install_);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    {
        auto held = FileLock::acquire(install_.work() / ".Result.lock", std::chrono::milliseconds(0));
        ASSERT_TRUE(held.ok()) << held.error();
        dropFile(inbox_ / "doc1.txt", receipt(1));
        ASSERT_TRUE(
            waitFor([&] { return driver.log().find("τα χρησιμοποιεί άλλο πρόγραμμα") != std::string::npos; }, 30s))
            << driver.log();
        EXPECT_EQ(signedDocuments(), 0);
        EXPECT_FALSE(fs::exists(install_.work() / "Result"));
        EXPECT_FALSE(fs::exists(install_.work() / "Result1"));
    }
    ASSERT_TRUE(waitFor([&] { return signedDocuments() == 1 && filesIn(install_.spool()).empty(); }, 20s))
        << driver.log();
    const std::string answer = readBytes(install_.work() / "Result1");
    EXPECT_TRUE(answer.starts_with(" 0 \r\n")) << answer;
    EXPECT_EQ(readBytes(install_.work() / "Result"), answer);
    driver.stop();
}

// A job whose answer cannot be written leaves no earlier job's answer in its
// place, and the log and the job log say the answer was not written.
TEST_F(ResidentDriver, AnAnswerThatCannotBeWrittenIsToldAndNoEarlierOneStays) {
    DriverProcess driver(install_);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    ASSERT_TRUE(signs(1, driver));
    const std::string earlier = readBytes(install_.work() / "Result");
    ASSERT_TRUE(earlier.starts_with(" 0 \r\n")) << earlier;

    // "Result" is written through a file of the driver's own beside it; a
    // folder in that file's place makes the writing fail.
    fs::create_directory(install_.work() / ("Result.tmp-" + std::to_string(driver.pid())));
    ASSERT_TRUE(signs(2, driver));
    EXPECT_FALSE(fs::exists(install_.work() / "Result")) << "the earlier job's answer is still there";
    const std::string answer = readBytes(install_.work() / "Result1");
    EXPECT_TRUE(answer.starts_with(" 0 \r\n")) << answer;
    EXPECT_NE(answer, earlier);
    EXPECT_NE(driver.log().find("Η απάντηση (Result) δεν γράφτηκε"), std::string::npos) << driver.log();
    // The job's line comes as it ends, once printed.
    const fs::path jobLog = install_.program() / "QuonJobs.log";
    EXPECT_TRUE(
        waitFor([&] { return readBytes(jobLog).find("Η απάντηση (Result) δεν γράφτηκε") != std::string::npos; }, 10s))
        << readBytes(jobLog);
    driver.stop();
}

// Under systemd its stderr is the journal's stream: each message one entry
// with its priority, no second time stamp or name, no notices of the
// offscreen platform.
TEST_F(ResidentDriver, IntoTheJournalsStreamItLogsEntriesWithTheirPriorityOnly) {
    JournalPipe journal(install_.work() / "driver.log");
    DriverProcess driver(install_);
    driver.addEnvironment(journal.variable());
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << journal.text();
    dropFile(inbox_ / "doc1.txt", receipt(1));
    ASSERT_TRUE(waitFor([&] { return journal.text().find(" | 0 | ") != std::string::npos; }, 20s)) << journal.text();
    driver.stop();  // SIGTERM
    const std::string& log = journal.text();

    const std::regex entry(R"(<[0-7]>[^\r\n]*)");
    std::size_t entries = 0;
    for (std::size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1, ++entries)
        EXPECT_TRUE(std::regex_match(log.substr(at, end - at), entry)) << log.substr(at, end - at);
    EXPECT_GE(entries, 5u) << log;
    EXPECT_TRUE(log.ends_with("\n")) << log;
    EXPECT_FALSE(std::regex_search(log, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << log;
    EXPECT_EQ(log.find("QuonDriver["), std::string::npos) << log;
    for (const char* notice : {"This plugin does not support", "systemTrayWindowChanged", "XDG_RUNTIME_DIR"})
        EXPECT_EQ(log.find(notice), std::string::npos) << log;
    for (const std::string& expected :
         {std::string("<6>started with \"-h\", folder ") + install_.work().string() + "\n",
          std::string("<4>port com1: signed on the emulated device"),       // a warning
          std::string("<6>folder ") + (inbox_ / "*.txt").string() + " | ",  // the job log's line
          "<6>ending: SIGTERM from process " + std::to_string(::getpid()) + "\n",
          std::string("<6>ended, exit code 0\n")})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
}

// A command line that cannot start says so as an error.
TEST_F(ResidentDriver, IntoTheJournalsStreamACommandLineLogsItsFailureAsAnError) {
    fs::remove(install_.program() / "libquondll_webupdate.so");
    JournalPipe journal(install_.work() / "driver.log");
    DriverProcess driver(install_);
    driver.addEnvironment(journal.variable());
    EXPECT_EQ(driver.runCommandLine({"1", "getdllpath", "0", "0", "0"}), 1);
    EXPECT_EQ(journal.text(), "<3>QuonDriver error: Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll\n");
}

}  // namespace
}  // namespace quon::testing
