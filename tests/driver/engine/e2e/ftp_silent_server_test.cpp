// A shop whose FTP server hangs: it takes the driver's connection and never
// says a word, so every poll of that source waits out the FTP client's
// connect limit. Through the installed QuonDriver as its own process, with
// the device the component hosts: documents dropped into a local source
// meanwhile are signed at their usual pace, and the driver closed while it
// waits on that server ends at once.
//
// The server counts the connections it took: each is one poll's wait of a
// whole connect limit, which is what the local documents are measured by.

#include <gtest/gtest.h>

#include "support/driver_install.h"
#include "support/silent_server.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// FtpOptions::connectTimeout, which the program runs with.
constexpr auto kConnectLimit = 15s;

class FtpSilentServer : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(drop_);
        install_.writePortMap("com1 = emulated\n");
        // A local source, and the FTP source on the silent server polled at
        // every tick, its documents signed at once and answered.
        DriverParams params;
        params.sources = {(drop_ / "*.txt").string(), "FTP:" + silent_.address() + "|pos|ftp-password|in|invoice.txt|" +
                                                          (install_.work() / "invoice.txt").string()};
        params.outputs = {(dir_ / "local.prn").string(), (dir_ / "ftp.prn").string()};
        params.ftpUse = true;
        install_.writeSettings(params);
        ASSERT_TRUE(driver_.start());
        ASSERT_TRUE(driver_.waitUntilOnLine()) << driver_.log();
        // The driver waits on the server.
        ASSERT_TRUE(waitFor([&] { return silent_.connections() >= 1; }, 10s)) << driver_.log();
    }

    // How many "_a.txt" files (documents as signed) hold `token`.
    int timesSigned(const std::string& token) const {
        int count = 0;
        for (const fs::path& file : filesIn(install_.signatureFiles()))
            count += file.filename().string().ends_with("_a.txt") && readBytes(file).find(token) != std::string::npos;
        return count;
    }

    TempDir dir_;
    DriverInstall install_{dir_.path()};
    fs::path drop_ = dir_ / "pos" / "drop";
    SilentServer silent_;
    DriverProcess driver_{install_};
};

// Five receipts dropped one after another, each once the one before is
// signed: all are signed before the server has held up the FTP source for
// two connect limits, where a driver that waits on the server signs one
// receipt per connect limit.
TEST_F(FtpSilentServer, LocalReceiptsAreSignedAtTheirPaceWhileTheServerStaysSilent) {
    for (int i = 1; i <= 5; ++i) {
        const std::string token = "LOCAL-" + std::to_string(i);
        dropFile(drop_ / (token + ".txt"), "RECEIPT " + token + "\r\nTea   1 x 2,00   2,00\r\n");
        ASSERT_TRUE(waitFor([&] { return timesSigned(token) == 1; }, 3 * kConnectLimit)) << token << "\n"
                                                                                         << driver_.log();
        ASSERT_LE(silent_.connections(), 2) << token << " signed only after the FTP source waited out "
                                            << silent_.connections() - 1 << " connect limits\n"
                                            << driver_.log();
    }
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(timesSigned("LOCAL-" + std::to_string(i)), 1) << i;
}

// Closed while it waits on the server, the driver ends by itself within the
// few seconds a shop's shutdown gives it, long before the connect limit.
TEST_F(FtpSilentServer, TheDriverClosedWhileTheServerStaysSilentEndsAtOnce) {
    EXPECT_TRUE(driver_.stop()) << "killed after waiting for its end\n" << driver_.log();
    EXPECT_NE(driver_.log().find("ended, exit code 0"), std::string::npos) << driver_.log();
}

}  // namespace
}  // namespace quon::testing
