#include "common/process_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "common/text_file.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
using namespace std::chrono_literals;
using quon::testing::TempDir;

// A process that is gone, or a zombie nobody has reaped yet.
bool ended(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string field;
    for (int i = 0; i < 3 && stat >> field; ++i) {
    }
    return !stat || field == "Z";
}

TEST(PosixProcessRunner, BoundedWaitGivesTheExitCodeOrEndsTheProgramAtTheLimit) {
    PosixProcessRunner runner;
    struct Case {
        const char* script;
        int exitCode;
        bool timedOut;
    };
    const Case cases[] = {
        {"exit 3", 3, false},
        {"true", 0, false},
        {"kill -9 $$", -1, false},
    };
    for (const auto& c : cases) {
        auto outcome = runner.runAndWaitAtMost("/bin/sh", {"-c", c.script}, 30s);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(outcome.timedOut, c.timedOut) << c.script;
    }
    EXPECT_EQ(runner.runAndWaitAtMost("/nonexistent/program", {}, 30s).exitCode, -1);

    // A program that would wait for a minute, and what it started, end at the limit.
    TempDir dir;
    const auto pidFile = dir / "child.pid";
    auto outcome = runner.runAndWaitAtMost("/bin/sh", {"-c", "sleep 60 & echo $! > \"$0\"; wait", pidFile.string()},
                                           1s);
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_EQ(outcome.exitCode, -1);
    const std::string child = ReadWholeFile(pidFile);
    ASSERT_FALSE(child.empty());
    // The child was killed with its group; it may wait a moment to be reaped.
    for (int i = 0; i < 500 && !ended(child.substr(0, child.find('\n'))); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ended(child.substr(0, child.find('\n'))));
}

}  // namespace
}  // namespace quon
