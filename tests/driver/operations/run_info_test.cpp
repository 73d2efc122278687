// The run-environment text: its layout, and the figures of this machine
// against what the system's own tools report.
#include "driver/operations/run_info.h"

#include <gtest/gtest.h>

#include "driver/operations/operations_fixture.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using namespace quon::testing;

// groupedDigits always shows at least four digits and puts a comma before each group of three. For
// example, 5 becomes "0,005" and 12345678 becomes "12,345,678".
TEST(RunInfo, GroupedDigitsAndMeminfo) {
    const std::pair<std::uint64_t, const char*> cases[] = {{0, "0,000"},
                                                           {5, "0,005"},
                                                           {999, "0,999"},
                                                           {1234, "1,234"},
                                                           {12345, "12,345"},
                                                           {12345678, "12,345,678"},
                                                           {1000000000000ULL, "1,000,000,000,000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(groupedDigits(value), text);

    // Each figure is read by its label, in kB. Virtual memory adds swap to physical memory, so the
    // total is 16314140 + 2097148 and the available amount is 9000000 + 2000000.
    MemoryStatus m = parseMeminfo(
        "MemTotal:       16314140 kB\nMemFree:  1000 kB\nMemAvailable:   9000000 kB\n"
        "Buffers: 10 kB\nCached: 20 kB\nSwapTotal:       2097148 kB\nSwapFree:        2000000 kB\n");
    EXPECT_EQ(m.totalPhysical, 16314140);
    EXPECT_EQ(m.availablePhysical, 9000000);
    EXPECT_EQ(m.totalVirtual, 16314140 + 2097148);
    EXPECT_EQ(m.availableVirtual, 9000000 + 2000000);
    // Older kernels have no MemAvailable; a missing swap leaves virtual memory empty.
    m = parseMeminfo("MemTotal: 100 kB\nMemFree: 10 kB\nBuffers: 5 kB\nCached: 20 kB\n");
    // When MemAvailable is missing, available physical memory is MemFree + Buffers + Cached, here
    // 10 + 5 + 20 = 35.
    EXPECT_EQ(m.availablePhysical, 35);
    EXPECT_FALSE(m.totalVirtual);
}

TEST(RunInfo, TheTenLines) {
    // The figures are the call time, the argument string, the program path, the current path, the
    // memory and the free bytes. The date prints as day/month/year, with each field padded to two
    // digits.
    RunInfoFigures f{{2024, 5, 9, 8, 5, 3, 0}, "1 makezreport 0 0 0", "/opt/quon", "/home/pos", {}, 1234567};
    f.memory.totalPhysical = 2048;
    f.memory.availablePhysical = 1024;
    // A memory figure that is empty prints as "(KB)" with nothing after it. Free space is grouped
    // in threes, and the last line has no line end.
    EXPECT_EQ(runInfoText(f),
              "Quondriver last Called on 09/05/2024 at 08:05:03\r\n"
              "Arguments were : \r\n"
              "[1 makezreport 0 0 0]\r\n"
              "Quondriver Path : /opt/quon\r\n"
              "Current Path    : /home/pos\r\n"
              "Total Physical     : (KB)2048\r\n"
              "Total Virtual      : (KB)\r\n"
              "Available Physical : (KB)1024\r\n"
              "Available Virtual  : (KB)\r\n"
              "Available Space on / Drive : (Bytes) 1,234,567");
}

TEST(RunInfo, TheClipboardGetsTheTextAndTheBoxTheLastResult) {
    TempDir current;
    RunInfoFigures f{{2024, 5, 9, 8, 5, 3, 0}, "", "/opt/quon", current.path(), {}, std::nullopt};
    ScriptedPrompter prompter;
    std::string clipboard;
    // With "clip", the text goes to the clipboard callback with "\r\n" appended, and no box is
    // shown.
    ShowRunInfo("clip", f, prompter, "QuonDriver", [&](const std::string& text) { clipboard = text; });
    EXPECT_EQ(clipboard, runInfoText(f) + "\r\n");
    EXPECT_TRUE(prompter.shown().empty());

    // With "msg", the text alone is shown in a box with no icon.
    ShowRunInfo("msg", f, prompter, "QuonDriver", nullptr);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{runInfoText(f)});
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::None);

    // A Result file in the current folder adds its first line after two "\r" as the last result.
    current.write("Result", "-16 \r\nΛάθος\r\n");
    ShowRunInfo("msg", f, prompter, "QuonDriver", nullptr);
    EXPECT_EQ(prompter.shown()[1].text, runInfoText(f) + "\r\rΤελευταίo Αποτέλεσμα : -16 ");
}

TEST(RunInfo, FiguresOfThisMachine) {
    TempDir dir;
    FixedClock clock({2024, 5, 9, 8, 5, 3, 0});
    // The figures are gathered with no arguments, using the same folder as both the program path
    // and the current path.
    RunInfoFigures f = gatherRunInfo(clock, "", dir.path(), dir.path());
    // /proc/meminfo, read through awk, gives the same kB figure that the code should report.
    const long long memTotal = std::stoll(commandOutput("awk '/^MemTotal:/ {print $2}' /proc/meminfo"));
    EXPECT_EQ(f.memory.totalPhysical, memTotal);
    ASSERT_TRUE(f.memory.availablePhysical && f.memory.totalVirtual && f.memory.availableVirtual);
    EXPECT_LE(*f.memory.availablePhysical, memTotal);
    EXPECT_GE(*f.memory.totalVirtual, memTotal);

    ASSERT_TRUE(f.freeBytes);
    const double dfAvail = std::stod(commandOutput("df -B1 --output=avail '" + dir.path().string() + "' | tail -1"));
    // Free space can change between the two reads, so df's figure is compared within 2% plus one
    // million bytes.
    EXPECT_NEAR(static_cast<double>(*f.freeBytes), dfAvail, dfAvail * 0.02 + 1e6) << "as df reports it";
}

}  // namespace
}  // namespace quon
