#pragma once
// A CUPS server of the test's own: cupsd started in a temporary folder,
// listening on a socket there and on a loopback port, with queues that hand
// each job to a listener in the test (a network printer on loopback), so the
// test sees exactly what a printer would receive. Clients of this process are
// pointed at it through CUPS_SERVER.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quon::testing {

// Accepts connections on 127.0.0.1 and keeps everything each one sent as one job.
class JobListener {
public:
    JobListener();
    ~JobListener();
    JobListener(const JobListener&) = delete;
    JobListener& operator=(const JobListener&) = delete;

    int port() const { return port_; }
    // The jobs received so far once there are at least `count`, or what came
    // before the timeout.
    std::vector<std::string> waitForJobs(std::size_t count,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Forgets the jobs received so far.
    void clear();

private:
    void serve();

    int socket_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable received_;
    std::vector<std::string> jobs_;
    std::thread thread_;
};

class PrivateCups {
public:
    // Starts cupsd; error() says why when it did not start.
    PrivateCups();
    ~PrivateCups();  // stops the cupsd this object started
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    const std::filesystem::path& folder() const { return folder_; }

    // A queue named `name` whose jobs reach a new listener; the default queue
    // when `makeDefault`. Nothing when lpadmin refuses.
    JobListener* addQueue(const std::string& name, bool makeDefault = false);

private:
    bool start();
    void writeConfiguration();

    std::filesystem::path folder_;
    int port_ = 0;
    int pid_ = -1;
    std::string error_;
    std::vector<std::unique_ptr<JobListener>> listeners_;
};

// Runs a program with an argument list; its exit code (-1 when it could not run).
int runProgram(const std::vector<std::string>& argv, const std::filesystem::path& log = "/dev/null");

}  // namespace quon::testing
