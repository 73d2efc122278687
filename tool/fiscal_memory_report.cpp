/*
 * Builds the fiscal memory report command from the window's two boxes and sends it to the device.
 * periodDefaults fills the boxes for a chosen mode, periodField reshapes each typed box into what
 * the command carries, and reportCommand joins the two behind the mode's code. send converts that
 * command to Windows-1253 and hands it to the box component on the configured port.
 */
#include "tool/fiscal_memory_report.h"

#include <chrono>
#include <cstdio>

#include "common/codec.h"
#include "common/number_text.h"
#include "tool/fiscal_memory_report_texts.h"
#include "tool/tool_texts.h"

namespace quon::tool {
namespace {

// Each date is written as two digits of day, two of month and the year modulo 100, so 5 March 2024
// gives "05-03-24"; the 16-byte buffer holds those eight characters and the terminator.
std::string ddmmyyWithDashes(const std::chrono::year_month_day& day) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02u-%02u-%02d", static_cast<unsigned>(day.day()),
                  static_cast<unsigned>(day.month()), static_cast<int>(day.year()) % 100);
    return buffer;
}

}  // namespace

PeriodBoxes periodDefaults(ReportPeriod period, const LocalTime& today) {
    if (period == ReportPeriod::ByZNumbers) return {text::kFromZ, text::kToZ, text::kFirstZ, text::kLastZ};
    using namespace std::chrono;
    const year_month_day day{year(today.year), month(static_cast<unsigned>(today.month)),
                             std::chrono::day(static_cast<unsigned>(today.day))};
    // Going through sys_days lets the subtraction cross month and year ends: 2 January 2024 less
    // three days is 30 December 2023, shown as "30-12-23".
    const year_month_day threeDaysBefore{sys_days(day) - days(3)};
    return {text::kFromDate, text::kToDate, ddmmyyWithDashes(threeDaysBefore), ddmmyyWithDashes(day)};
}

std::string periodField(ReportPeriod period, const std::string& typed) {
    if (period == ReportPeriod::ByZNumbers) return trim(formatPattern(typed, "####0000"));
    std::string digits;
    for (char c : typed)
        if (c != '-') digits += c;
    return formatPattern(trim(digits), "######000000");
}

std::string reportCommand(ReportPeriod period, const std::string& start, const std::string& end) {
    const char* code = period == ReportPeriod::ByDates ? "f/" : "z/";
    return code + periodField(period, start) + "/" + periodField(period, end) + "/";
}

void FiscalMemoryReport::send(ReportPeriod period, const std::string& start, const std::string& end) {
    IBox* box = d_.box();
    // Without a component the user is told why, and no command is sent.
    if (!box) {
        d_.prompter.message({text::kFmrNoComponent, MsgIcon::Error, text::kTitle});
        return;
    }
    std::int16_t err = -1;
    std::string reply;
    // The boxes hold UTF-8; the device takes Windows-1253.
    box->SendCommand_(d_.port, utf8ToWin1253(reportCommand(period, start, end)), err, reply, false, "");
}

}  // namespace quon::tool
