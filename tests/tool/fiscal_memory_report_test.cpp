// The fiscal memory report window's work, headless: what each mode puts in
// the boxes, how a box's text is carried in the command, and the command.

#include "tool/fiscal_memory_report.h"

#include <gtest/gtest.h>

#include "support/scripted_prompter.h"
#include "tool/fiscal_memory_report_texts.h"
#include "tool/tool_texts.h"

namespace quon::tool {
namespace {

// By dates, the start is three days before today and the end is today, both as DD-MM-YY. For
// example 2 March 2024 goes back through 1 March and 29 February to 28-02-24; in 2023 it reaches
// 27-02-23, and 2 January 2025 reaches 30-12-24.
TEST(FiscalMemoryReportRules, EachModesBoxes) {
    struct Case {
        LocalTime today;
        const char *start, *end;
    } cases[] = {
        {{2024, 12, 5, 9, 0, 0, 0}, "02-12-24", "05-12-24"},
        {{2024, 3, 2, 0, 0, 0, 0}, "28-02-24", "02-03-24"},  // a leap year's February
        {{2023, 3, 2, 23, 59, 59, 0}, "27-02-23", "02-03-23"},
        {{2025, 1, 2, 12, 0, 0, 0}, "30-12-24", "02-01-25"},  // back into last year
    };
    for (const Case& c : cases)
        EXPECT_EQ(periodDefaults(ReportPeriod::ByDates, c.today),
                  (PeriodBoxes{text::kFromDate, text::kToDate, c.start, c.end}))
            << c.start;
    // Z numbers always open at 0001 to 2160, whatever the date.
    EXPECT_EQ(periodDefaults(ReportPeriod::ByZNumbers, cases[0].today),
              (PeriodBoxes{text::kFromZ, text::kToZ, "0001", "2160"}));
}

// By dates the text is trimmed and its dashes removed, then a text of only digits is zero-padded
// to six. So "1-2-24" becomes "1224" and then "001224", while "1-2-2024" already has six digits.
// By Z numbers, digits are padded to at least four and longer numbers are kept. Anything that is
// not a number is sent trimmed, as typed.
TEST(FiscalMemoryReportRules, HowTheBoxesAreCarried) {
    struct Case {
        ReportPeriod period;
        const char *typed, *sent;
    } cases[] = {
        {ReportPeriod::ByDates, "01-02-24", "010224"},
        {ReportPeriod::ByDates, "1-2-24", "001224"},  // the dashes are only removed
        {ReportPeriod::ByDates, " 01-02-24 ", "010224"},
        {ReportPeriod::ByDates, "010224", "010224"},
        {ReportPeriod::ByDates, "5", "000005"},
        {ReportPeriod::ByDates, "1-2-2024", "122024"},
        {ReportPeriod::ByDates, "01/02/24", "01/02/24"},  // not a number: as typed
        {ReportPeriod::ByDates, "", ""},
        {ReportPeriod::ByZNumbers, "7", "0007"},
        {ReportPeriod::ByZNumbers, "12345", "12345"},
        {ReportPeriod::ByZNumbers, " 7 ", "0007"},
        {ReportPeriod::ByZNumbers, "0001", "0001"},
        {ReportPeriod::ByZNumbers, "2160", "2160"},
        {ReportPeriod::ByZNumbers, " abc ", "abc"},
        {ReportPeriod::ByZNumbers, "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(periodField(c.period, c.typed), c.sent) << c.typed;

    // The command is "f/" for dates or "z/" for Z numbers, then each carried field followed by
    // "/".
    EXPECT_EQ(reportCommand(ReportPeriod::ByDates, "01-02-24", "05-02-24"), "f/010224/050224/");
    EXPECT_EQ(reportCommand(ReportPeriod::ByZNumbers, "7", "12"), "z/0007/0012/");
}

TEST(FiscalMemoryReportRules, WithoutTheComponentNothingIsSentAndThatIsTold) {
    testing::ScriptedPrompter prompter;
    FixedClock clock({2024, 12, 5, 9, 0, 0, 0});
    // Built with a getter that returns no component.
    FiscalMemoryReport report({prompter, [] { return static_cast<IBox*>(nullptr); }, clock, "com1"});
    // Choosing a mode still fills the boxes from the clock; only sending needs the component.
    EXPECT_EQ(report.choose(ReportPeriod::ByDates).end, "05-12-24");
    report.send(ReportPeriod::ByZNumbers, "1", "2");
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, text::kFmrNoComponent);
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Error);
    EXPECT_EQ(prompter.shown()[0].title, text::kTitle);
}

}  // namespace
}  // namespace quon::tool
