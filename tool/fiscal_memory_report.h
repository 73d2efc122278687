#pragma once
// The work of the fiscal memory report window (FrmFMR) without its controls:
// the period chosen by dates or by Z numbers, what each mode puts in the two
// boxes, and the command the device prints the report for. Neither the dates
// nor the numbers are checked here: the device judges them.

#include <functional>
#include <string>

#include "common/clock.h"
#include "common/device/ibox.h"
#include "common/prompter.h"

namespace quon::tool {

enum class ReportPeriod { ByDates, ByZNumbers };

// The two boxes of a mode: their captions and their texts (UTF-8).
struct PeriodBoxes {
    std::string startCaption;
    std::string endCaption;
    std::string start;
    std::string end;

    bool operator==(const PeriodBoxes&) const = default;
};

// By dates: from three days before today to today, as DD-MM-YY. By Z
// numbers: "0001" to "2160".
PeriodBoxes periodDefaults(ReportPeriod period, const LocalTime& today);

// A box's text as the command carries it. A date: every "-" removed, the
// spaces trimmed, then at least six digits ("01-02-24" -> "010224"; "1-2-24"
// -> "001224": day and month must be typed with two digits). A Z number: at
// least four digits, then trimmed ("7" -> "0007", "12345" stays). A text
// that is not a number stays as it is.
std::string periodField(ReportPeriod period, const std::string& typed);

// "f/" + start + "/" + end + "/" (by dates) or "z/" ... (by Z numbers), of
// the boxes' texts as typed.
std::string reportCommand(ReportPeriod period, const std::string& start, const std::string& end);

struct FiscalMemoryReportDeps {
    IPrompter& prompter;
    std::function<IBox*()> box;  // nothing when the component cannot be made
    const IClock& clock;
    std::string port;  // Port_
};

class FiscalMemoryReport {
public:
    explicit FiscalMemoryReport(FiscalMemoryReportDeps deps) : d_(std::move(deps)) {}

    // The boxes of a mode as choosing it sets them.
    PeriodBoxes choose(ReportPeriod period) const { return periodDefaults(period, d_.clock.now()); }
    // Sends the report command; the component tells the device's errors
    // itself, and the reply is not used.
    void send(ReportPeriod period, const std::string& start, const std::string& end);

private:
    FiscalMemoryReportDeps d_;
};

}  // namespace quon::tool
