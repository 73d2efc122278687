#pragma once
// The device's reports from the main window: the daily Z report (with the
// backup and the history clean-up that follow it), the two X reports, the
// fiscal memory report (in OtherQuon) and re-sending the signature files.

#include "driver/operations/operations_context.h"

namespace quon {

class Reports {
public:
    explicit Reports(OperationsContext& ctx) : ctx_(ctx) {}

    // "Iσοζύγιο 'Z'" and the tray's Z item.
    void ZReport();
    // "Iσοζύγιο 'Χ' (Όλες οι Υπογραφές Ημέρας)"
    void XReportAll();
    // "Iσοζύγιο 'Χ' (Επιλογή Υπογραφών Ημέρας)"
    void XReportChosen();
    // "Ανάγνωση Φορολογικής Μνήμης"
    void FiscalMemoryReport();
    // "Επαναφόρτωση Υπογραφών"
    void ReSendSignatures();

    // The highest signature number an X report over chosen signatures takes.
    static constexpr double kXLimit = 2400;

private:
    OperationsContext& ctx_;
};

// A number as the platform's IsNumeric takes it: blanks around, a sign, a
// fraction, an exponent.
bool isNumeric(const std::string& text, double* value = nullptr);

}  // namespace quon
