// A printer that takes no data (a FIFO nobody reads, standing in for
// /dev/usb/lp0 out of paper) behind the real QuonDriver: each document's
// print fails after the port's wait, with the failure in the driver's log,
// and the engine goes on with the next document; once the printer takes data
// again, documents print. The same for a print server that takes the
// connection and never answers.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/text_file.h"
#include "support/driver_install.h"
#include "support/silent_server.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

int signedDocuments(const DriverInstall& install) {
    int count = 0;
    for (const auto& f : filesIn(install.signatureFiles())) count += f.filename().string().ends_with("_a.txt");
    return count;
}

std::string receipt(int n) { return "RECEIPT DOC-" + std::to_string(n) + "\r\nTOTAL 5,00\r\n"; }

TEST(OutputBlockedPortDriver, ABlockedPrinterFailsEachPrintAndTheEngineGoesOn) {
    TempDir dir;
    DriverInstall install(dir.path());
    const fs::path inbox = dir / "pos";
    const fs::path printer = dir / "lp0";
    fs::create_directories(inbox);
    ASSERT_EQ(::mkfifo(printer.c_str(), 0600), 0);
    install.writeSettings({{(inbox / "*.txt").string()}, {"LPT1"}, ""});
    install.writePortMap("com1 = emulated\n");
    ASSERT_TRUE(writeFile(install.program() / "printerPorts.ini", "LPT1=" + printer.string() + "\r\nWAIT=1\r\n").ok());

    DriverProcess driver(install);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    for (int n = 1; n <= 3; ++n) dropFile(inbox / ("doc" + std::to_string(n) + ".txt"), receipt(n));

    const bool allSigned = waitFor([&] { return signedDocuments(install) == 3 && filesIn(install.spool()).empty(); },
                                   60s);
    ASSERT_TRUE(allSigned) << "the engine stopped at the blocked printer:\n" << driver.log();
    EXPECT_TRUE(filesIn(inbox).empty());
    ASSERT_TRUE(driver.running()) << driver.log();
    EXPECT_NE(driver.log().find("took no data for 1 s"), std::string::npos) << driver.log();

    // The printer takes data again: the next document prints.
    std::string printed;
    std::thread reader([&] {
        int fd = ::open(printer.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
        if (fd >= 0) ::close(fd);
    });
    dropFile(inbox / "doc4.txt", receipt(4));
    reader.join();
    EXPECT_NE(printed.find("DOC-4"), std::string::npos) << printed;
    EXPECT_TRUE(waitFor([&] { return signedDocuments(install) == 4; }, 20s)) << driver.log();
    driver.stop();
}

// Qt asks CUPS about a graphic printer on a connection of its own, without a
// bound: before the queue was looked up on a bounded connection first, the
// first document held the engine for minutes.
TEST(OutputBlockedPortDriver, AGraphicPrinterOnAPrintServerThatNeverAnswersFailsEachPrintAndTheEngineGoesOn) {
    TempDir dir;
    DriverInstall install(dir.path());
    const fs::path inbox = dir / "pos";
    fs::create_directories(inbox);
    SilentServer server;
    install.writeSettings({{(inbox / "*.txt").string()}, {"WINPReceipts"}, ""});
    install.writePortMap("com1 = emulated\n");
    ASSERT_TRUE(writeFile(install.program() / "printerPorts.ini", "WAIT=1\r\n").ok());

    DriverProcess driver(install);
    driver.addEnvironment("CUPS_SERVER=" + server.address());
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    for (int n = 1; n <= 2; ++n) dropFile(inbox / ("doc" + std::to_string(n) + ".txt"), receipt(n));

    const bool allSigned = waitFor([&] { return signedDocuments(install) == 2 && filesIn(install.spool()).empty(); },
                                   60s);
    ASSERT_TRUE(allSigned) << "the engine stopped at the silent print server:\n" << driver.log();
    EXPECT_TRUE(filesIn(inbox).empty());
    EXPECT_TRUE(driver.running()) << driver.log();
    driver.stop();
}

}  // namespace
}  // namespace quon::testing
