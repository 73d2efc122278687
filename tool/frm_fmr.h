#pragma once
// The fiscal memory report window (FrmFMR): the period chosen by dates or by
// Z numbers, sent to the device, which prints the report; the window then
// closes. Its work is in FiscalMemoryReport (fiscal_memory_report.h).

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "tool/fiscal_memory_report.h"
#include "tool/tool_window.h"

namespace quon::tool {

class FrmFMR final : public ToolWindow {
public:
    explicit FrmFMR(FiscalMemoryReportDeps deps, QWidget* parent = nullptr);

    // The controls, by the names the system gives them.
    QRadioButton* Option1() const { return option1_; }
    QRadioButton* Option2() const { return option2_; }
    QLabel* lblStart() const { return lblStart_; }
    QLabel* lblEnd() const { return lblEnd_; }
    QLineEdit* TxtStart() const { return txtStart_; }
    QLineEdit* TxtEnd() const { return txtEnd_; }
    QPushButton* CmdOk() const { return cmdOk_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(ReportPeriod period);
    void send();

    FiscalMemoryReport work_;
    ReportPeriod period_ = ReportPeriod::ByDates;
    QRadioButton* option1_;
    QRadioButton* option2_;
    QLabel* lblStart_;
    QLabel* lblEnd_;
    QLineEdit* txtStart_;
    QLineEdit* txtEnd_;
    QPushButton* cmdOk_;
};

}  // namespace quon::tool
