/*
 * Starts a private cupsd on loopback, with its configuration, spool and logs in a fresh /tmp
 * folder, and points this process's CUPS client at it through environment variables. Each queue
 * made by addQueue prints to a raw socket URI served by its own JobListener. That listener is a
 * thread that accepts connections and keeps each connection's bytes as one job, for tests to read
 * back. startProgram and runProgram run cupsd and lpadmin as child processes, with their output
 * appended to logs in the folder. The destructor stops the listeners, then cupsd, then removes the
 * folder.
 */
#include "support/private_cups.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quon::testing {
namespace fs = std::filesystem;

namespace {

// Binding port 0 lets the kernel choose a free port, which is written back through `port`. Returns
// the listening fd, or -1.
int listenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool canConnect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Returns the child's pid, or -1 when fork fails. A failed exec ends the child with 127, which
// runProgram then reports as the exit code.
int startProgram(const std::vector<std::string>& argv, const fs::path& log) {
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        // A test killed half-way must not leave its server behind.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, the signal would never come, so the child
        // gives up at once.
        if (::getppid() != parent) ::_exit(127);
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

std::string firstExisting(std::initializer_list<const char*> candidates) {
    for (const char* c : candidates)
        if (::access(c, X_OK) == 0) return c;
    // When no candidate is executable, the first one is returned and the later exec fails on that
    // path.
    return *candidates.begin();
}

}  // namespace

int runProgram(const std::vector<std::string>& argv, const fs::path& log) {
    int pid = startProgram(argv, log);
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

JobListener::JobListener() {
    socket_ = listenOnLoopback(port_);
    // Without the stop pipe no thread starts, and the destructor has nothing to join.
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this] { serve(); });
}

JobListener::~JobListener() {
    // One byte on the stop pipe wakes serve's poll, which then returns, so the join does not wait
    // on a blocking poll.
    if (stopPipe_[1] >= 0) (void)!::write(stopPipe_[1], "x", 1);
    if (thread_.joinable()) thread_.join();
    for (int fd : {socket_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0) ::close(fd);
}

void JobListener::serve() {
    while (true) {
        pollfd fds[2] = {{socket_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // An interrupted poll just loops; any other poll error ends the thread.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // A job is every byte read until the sender closes the connection.
        std::string job;
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(connection, buffer, sizeof buffer)) > 0) job.append(buffer, static_cast<std::size_t>(n));
        ::close(connection);
        if (job.empty()) continue;  // a probe, not a job
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        received_.notify_all();
    }
}

std::vector<std::string> JobListener::waitForJobs(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Returns whatever has arrived once the timeout passes, so callers must check the size: asking
    // for 2 jobs when 1 came gives a vector of 1.
    received_.wait_for(lock, timeout, [&] { return jobs_.size() >= count; });
    return jobs_;
}

void JobListener::clear() {
    std::lock_guard lock(mutex_);
    jobs_.clear();
}

PrivateCups::PrivateCups() {
    // mkdtemp rewrites the X's in place, so `pattern` then names the folder it made.
    char pattern[] = "/tmp/quon-cups-XXXXXX";
    if (!::mkdtemp(pattern)) {
        error_ = "mkdtemp failed";
        return;
    }
    folder_ = pattern;
    // The backends run as the unprivileged user and read the job files here.
    ::chmod(folder_.c_str(), 0755);
    for (const char* sub : {"spool", "cache", "state", "log", "tmp"}) fs::create_directories(folder_ / sub);

    ::setenv("CUPS_SERVERROOT", folder_.c_str(), 1);  // no client.conf or lpoptions of the machine
    ::setenv("HOME", folder_.c_str(), 1);             // nor of the user
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    ::unsetenv("IPP_PORT");
    // Up to three tries, because the probed port can be taken before cupsd binds it; error_ keeps
    // the last failure.
    for (int attempt = 0; attempt < 3 && !running(); ++attempt) start();
    // CUPS_SERVER is set only once cupsd answers, so a failed start leaves it as it was.
    if (running()) ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(port_)).c_str(), 1);
}

PrivateCups::~PrivateCups() {
    // The listener threads are stopped and joined first; cupsd then gets SIGTERM and is waited
    // for, and the folder is removed last.
    listeners_.clear();
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

void PrivateCups::writeConfiguration() {
    const fs::path& d = folder_;
    std::ofstream conf(d / "cupsd.conf", std::ios::trunc);
    // cupsd listens on the probed port and on a local socket in the folder, allows every client,
    // and aborts failed jobs rather than holding them.
    conf << "Listen 127.0.0.1:" << port_ << "\n"
         << "Listen " << (d / "cups.sock").string() << "\n"
         << "LogLevel warn\nErrorPolicy abort-job\nJobRetryInterval 1\nBrowsing Off\nWebInterface No\n"
         << "PreserveJobHistory No\nPreserveJobFiles No\nDefaultAuthType None\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";

    // cupsd refuses to run its filters as root: as root they run as lp.
    std::string userName = "lp", groupName = "lp", systemGroup = "lpadmin";
    // When not root, filters run as the current user and group, and that group is also the system
    // group.
    if (::geteuid() != 0) {
        if (passwd* pw = ::getpwuid(::geteuid())) userName = pw->pw_name;
        if (group* gr = ::getgrgid(::getegid())) groupName = systemGroup = gr->gr_name;
    }
    std::ofstream files(d / "cups-files.conf", std::ios::trunc);
    files << "User " << userName << "\nGroup " << groupName << "\nSystemGroup " << systemGroup << "\n"
          << "ServerRoot " << d.string() << "\nRequestRoot " << (d / "spool").string() << "\n"
          << "CacheDir " << (d / "cache").string() << "\nStateDir " << (d / "state").string() << "\n"
          << "TempDir " << (d / "tmp").string() << "\nAccessLog " << (d / "log/access_log").string() << "\n"
          << "ErrorLog " << (d / "log/error_log").string() << "\nPageLog " << (d / "log/page_log").string() << "\n"
          << "Printcap " << (d / "printcap").string() << "\n";
}

bool PrivateCups::start() {
    int probe = listenOnLoopback(port_);  // a free port, given up for cupsd to take
    if (probe < 0) {
        error_ = "no free loopback port";
        return false;
    }
    ::close(probe);
    // The configuration is rewritten on each try because the port can differ.
    writeConfiguration();
    std::string cupsd = firstExisting({"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"});
    int pid = startProgram(
        {cupsd, "-f", "-c", (folder_ / "cupsd.conf").string(), "-s", (folder_ / "cups-files.conf").string()},
        folder_ / "log" / "cupsd.out");
    if (pid < 0) {
        error_ = "cannot start cupsd";
        return false;
    }
    for (int i = 0; i < 200; ++i) {  // up to ten seconds
        int status = 0;
        // A cupsd that has already exited is reaped, and its whole output becomes the error text.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::ifstream log(folder_ / "log" / "cupsd.out");
            error_ = "cupsd ended: " + std::string(std::istreambuf_iterator<char>(log), {});
            return false;
        }
        // Readiness means only that a connection to the port succeeds.
        if (canConnect(port_)) {
            pid_ = pid;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    error_ = "cupsd did not listen on port " + std::to_string(port_);
    return false;
}

JobListener* PrivateCups::addQueue(const std::string& name, bool makeDefault) {
    auto listener = std::make_unique<JobListener>();
    std::string server = "127.0.0.1:" + std::to_string(port_);
    fs::path log = folder_ / "log" / "lpadmin.out";
    // Each queue has its own listener, so jobs of different queues never mix.
    std::string uri = "socket://127.0.0.1:" + std::to_string(listener->port());
    std::string lpadmin = firstExisting({"/usr/sbin/lpadmin", "/usr/bin/lpadmin"});
    // -E enables the queue and lets it accept jobs. If lpadmin fails, null is returned and the new
    // listener is destroyed with the local unique_ptr.
    if (runProgram({lpadmin, "-h", server, "-p", name, "-E", "-v", uri}, log) != 0) return nullptr;
    if (makeDefault && runProgram({lpadmin, "-h", server, "-d", name}, log) != 0) return nullptr;
    listeners_.push_back(std::move(listener));
    // listeners_ owns the listener, so this pointer stays valid until the PrivateCups is
    // destroyed.
    return listeners_.back().get();
}

}  // namespace quon::testing
