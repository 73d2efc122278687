#pragma once
// The clock window (FrmRTC): the PC's clock, the device's and the tax
// server's side by side, refreshed twice a second while "Συνεχής Ενημέρωση"
// is ticked; it programs the device's clock (and with it the PC's) or the
// PC's alone. Its work is in DeviceClock (device_clock.h).
//
// The refresh starts when the window first shows. Clicking into a box takes
// the focus from the check box, which unticks it, so that what is typed
// stays; while the window is not the active one the refresh rests, and it
// goes on when the window is active again with the box still ticked.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "tool/device_clock.h"
#include "tool/tool_window.h"

namespace quon::tool {

class FrmRTC final : public ToolWindow {
public:
    explicit FrmRTC(DeviceClockDeps deps, QWidget* parent = nullptr);

    // The controls, by the names the system gives them.
    QLineEdit* TxtDate() const { return txtDate_; }
    QLineEdit* TxtTime() const { return txtTime_; }
    QLabel* TxtDateFp() const { return txtDateFp_; }
    QLabel* TxtTimeFp() const { return txtTimeFp_; }
    QLabel* txtServerDt() const { return txtServerDt_; }
    QLabel* txtServertm() const { return txtServertm_; }
    QCheckBox* RtUpd() const { return rtUpd_; }
    QTimer* RTC() const { return rtc_; }
    QPushButton* CmdD2FP() const { return cmdD2FP_; }
    QPushButton* save() const { return save_; }

    const DeviceClock& work() const { return work_; }

    // One refresh, as the timer's tick makes it.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPcColumn();
    // Runs a programming step with the refresh held, and lets it go on after.
    void withoutRefresh(const std::function<void()>& step);

    DeviceClock work_;
    QLineEdit* txtDate_;
    QLineEdit* txtTime_;
    QLabel* txtDateFp_;
    QLabel* txtTimeFp_;
    QLabel* txtServerDt_;
    QLabel* txtServertm_;
    QCheckBox* rtUpd_;
    QTimer* rtc_;
    QPushButton* cmdD2FP_;
    QPushButton* save_;
    bool activated_ = false;
    bool programming_ = false;
};

}  // namespace quon::tool
