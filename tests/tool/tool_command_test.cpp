// OtherQuon's command line: which task, with which values, or which message.

#include "tool/tool_command.h"

#include <gtest/gtest.h>

#include "tool/tool_texts.h"

namespace quon::tool {
namespace {

TEST(ToolCommandLine, TaskWordsAndTheirValues) {
    struct Case {
        const char* line;
        TaskRequest expected;
    } cases[] = {
        {"fmr com1", {Task::Fmr, "com1", ""}},
        {"header COM2", {Task::Header, "COM2", ""}},
        {"headeradd com1", {Task::HeaderAdd, "com1", ""}},
        {"tst com3", {Task::Tst, "", ""}},  // the port is ignored
        {"rtc com1 1 https://tax.example.gr", {Task::Rtc, "com1", "https://tax.example.gr"}},
        {"rtc com1 0 https://tax.example.gr", {Task::Rtc, "com1", ""}},  // "0": no server
        {"rtc com1 1", {Task::Rtc, "com1", ""}},
        {"header", {Task::Header, "", ""}},
        {"fmr  com1", {Task::Fmr, "", ""}},  // two spaces: word 1 is empty
    };
    for (const Case& c : cases) {
        auto parsed = parseCommandLine(c.line);
        // The parser returns either a task request or a message text; checking the alternative
        // first avoids std::get throwing on the wrong one.
        ASSERT_TRUE(std::holds_alternative<TaskRequest>(parsed)) << c.line;
        EXPECT_EQ(std::get<TaskRequest>(parsed), c.expected) << c.line;
    }
}

TEST(ToolCommandLine, AnEmptyOrUnknownCommandLineIsTold) {
    // An empty line gives the no-command message, while a leading space, an uppercase task word,
    // an unknown word or one with extra characters gives the wrong-command message, so task words
    // match only exactly.
    EXPECT_EQ(std::get<std::string>(parseCommandLine("")), text::kNoCommand);
    for (const char* line : {"FMR com1", "Header com1", "clock com1", " fmr com1", "headeradd2 com1"})
        EXPECT_EQ(std::get<std::string>(parseCommandLine(line)), text::kWrongCommand) << line;
}

}  // namespace
}  // namespace quon::tool
