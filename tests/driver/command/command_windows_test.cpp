// A command line with and without a display. Without one (a server, a POS
// calling over ssh) QuonDriver makes no window at all; with one it shows its
// windows as before. Either way the caller gets the same answer, the same
// printout and the same history: the real QuonDriver as its own process, the
// emulator program as the device, a display of the test's own (Xvfb), and a
// private CUPS for the graphic printout a windowless run must still make.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/text_file.h"
#include "driver/command/command_driver.h"
#include "support/emulator_process.h"
#include "support/private_cups.h"
#include "support/run_tool.h"
#include "support/virtual_display.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::CommandDriver;
using testing::EmulatorProcess;
using testing::TempDir;
using testing::VirtualDisplay;

constexpr std::size_t kSignatureLength = 77;

class CommandWindows : public ::testing::Test {
protected:
    CommandWindows() : emulator({deviceDir.path(), false, true, ""}) {
        if (!emulator.start()) throw std::runtime_error(emulator.error());
        driver.mapPorts("com1 = " + emulator.tcpDescription() + " timeout=3000 retries=2\r\n");
        driver.writeSetting("Param2.ini", "[taxEKeep]=True\r\n[taxConnect]=False\r\n");
    }

    TempDir deviceDir;
    CommandDriver driver;
    EmulatorProcess emulator;
};

TEST_F(CommandWindows, ADocumentIsAnsweredPrintedAndKeptAlikeWithAndWithoutADisplay) {
    VirtualDisplay display;
    ASSERT_TRUE(display.running()) << display.error();
    struct Case {
        const char* name;
        bool display;
        std::vector<std::string> args;  // four items: the signing window is shown
        bool windowShown;               // the status window was there to keep its place
    };
    const Case cases[] = {
        {"no display, hidden", false, {"1", "inv.txt", "0", "out.prn", "0"}, false},
        {"no display, shown", false, {"1", "inv.txt", "0", "out.prn"}, false},
        {"display, hidden", true, {"1", "inv.txt", "0", "out.prn", "0"}, false},
        {"display, shown", true, {"1", "inv.txt", "0", "out.prn"}, true},
    };
    const std::string head = "ACME SHOP\r\nTOTAL 12.40";
    const std::string rest = " !  \r\n\r\n";
    int counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.useDisplay(c.display ? display.name() : "");
        fs::remove(driver.work() / "frmPrint.pos");
        driver.write("inv.txt", head + rest);
        const auto run = driver.run(c.args);
        ASSERT_TRUE(run.finished) << "QuonDriver was still running: it waited for something";
        EXPECT_EQ(run.exitCode, 0) << run.errors;

        const auto answer = splitLines(driver.read("inv.Out"));
        ASSERT_EQ(answer.size(), 3u);
        EXPECT_EQ(answer[0], " 0 ");
        const std::string& signature = answer[1];
        const std::string& qr = answer[2];
        ASSERT_EQ(signature.size(), kSignatureLength);
        char total[9];
        std::snprintf(total, sizeof total, "%08d", ++counter);
        EXPECT_EQ(signature.substr(46, 8), total) << "signed exactly once";
        EXPECT_FALSE(qr.empty());
        EXPECT_EQ(driver.read("Result"), driver.read("inv.Out"));
        EXPECT_EQ(driver.read("out.prn"), head + "\r\n" + signature + "\r\n" + qr + "\r\n\r\n" + rest + "\r");
        EXPECT_FALSE(fs::exists(driver.work() / "inv.txt"));
        const std::string copy = emulator.serial() + total;
        EXPECT_EQ(ReadWholeFile(driver.history() / copy), head + rest);
        EXPECT_EQ(ReadWholeFile(driver.history() / ("B" + copy)), signature + "\r\n" + qr + "\r\n");
        EXPECT_EQ(fs::exists(driver.work() / "frmPrint.pos"), c.windowShown);
    }
}

TEST_F(CommandWindows, GetDllPathAnswersTheSameWithAndWithoutADisplay) {
    VirtualDisplay display;
    ASSERT_TRUE(display.running()) << display.error();
    const std::string program = driver.program().string();
    const std::string expected = " 0 \r\n" + program + "\r\n" + program + "/SignFiles/$/\r\n";
    for (const std::string shown : {"0", "1"}) {
        for (const std::string& name : {std::string(), display.name()}) {
            SCOPED_TRACE("display \"" + name + "\", show " + shown);
            driver.useDisplay(name);
            fs::remove(driver.work() / "GetDll.Out");
            const auto run = driver.run({"1", "getdllpath", "0", "0", shown});
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 0) << run.errors;
            EXPECT_EQ(driver.read("GetDll.Out"), expected);
            EXPECT_EQ(driver.read("Result"), expected);
        }
    }
}

// Without a display the program starts no windowing of its own; a graphic
// route must start it when its printout comes, and print as before.
TEST_F(CommandWindows, AWindowlessCommandStillPrintsGraphically) {
    testing::PrivateCups cups;  // CUPS_SERVER, inherited by QuonDriver, points at it
    ASSERT_TRUE(cups.running()) << cups.error();
    testing::JobListener* labels = cups.addQueue("Labels", true);
    ASSERT_TRUE(labels) << "lpadmin refused the queue";

    driver.write("label.txt", "LABEL 2002\r\nTOTAL   12,40\r\n");
    const auto run = driver.run({"1", "label.txt", "0", "WINPLabels", "0"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const auto answer = splitLines(driver.read("label.Out"));
    ASSERT_EQ(answer.size(), 3u);
    ASSERT_EQ(answer[0], " 0 ");

    const auto jobs = labels->waitForJobs(1, 20s);
    ASSERT_EQ(jobs.size(), 1u) << run.errors;
    ASSERT_TRUE(jobs[0].starts_with("%PDF")) << "not a graphic job";
    TempDir pages;
    const fs::path pdf = pages.write("label.pdf", jobs[0]);
    const std::string text = testing::runTool({"pdftotext", "-layout", "-enc", "UTF-8", pdf.string(), "-"}).out;
    EXPECT_NE(text.find("LABEL 2002"), std::string::npos) << text;
    EXPECT_NE(text.find("TOTAL   12,40"), std::string::npos) << text;
    EXPECT_NE(text.find(answer[1]), std::string::npos) << "no signature line in:\n" << text;
}

}  // namespace
}  // namespace quon
