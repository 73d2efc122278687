#pragma once
// The work of the clock window (FrmRTC) without its controls: the PC column
// and the values to program (Date2System, Time2System), the refresh tick that
// reads the device's clock and asks the tax server's, and the two ways of
// setting a clock: the device's (and with it the PC's) or the PC's alone.
// The window (frm_rtc.h) hands it the boxes' changes and the clicks and shows
// its columns.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/device/ibox.h"
#include "common/prompter.h"
#include "tool/device_clock_format.h"
#include "tool/device_clock_server.h"
#include "tool/device_clock_setter.h"

namespace quon::tool {

struct DeviceClockDeps {
    IPrompter& prompter;
    std::function<IBox*()> box;  // nothing when the component cannot be made
    const IClock& clock;         // the PC clock, as the PC column shows it
    IPcClockSetter& pcClock;     // how the PC clock is set
    // The server-time object's call; never made while `server` is empty.
    ServerClockQuery::Ask serverTime;
    std::string port;    // Port_
    std::string server;  // Server_: the tax server's address, empty when not given
};

class DeviceClock {
public:
    explicit DeviceClock(DeviceClockDeps deps);

    // The PC column, Date2System and Time2System from the PC clock, as the
    // window's activation and every refresh set them.
    void showPcClock();

    // One refresh: the device's clock ("t/", no message; a failed reading
    // keeps the device column), the PC column, and the tax server's clock
    // when a server is given. The server is asked off this thread: an answer
    // that came since the last refresh is shown now, and a new question is
    // asked when none is out.
    void tick();

    // A change of the date or time box: it becomes the value to program.
    void dateChanged(std::string text) {
        date2System_ = std::move(text);
        typed_ = true;
    }
    void timeChanged(std::string text) {
        time2System_ = std::move(text);
        typed_ = true;
    }

    // CmdD2FP: checks the date and time, asks, sends "T/" (the component
    // tells its own errors) and, when the device took it, sets the PC clock.
    // Values that followed the PC clock (nothing typed since the last
    // refresh) are the PC's time when the user answers, not when he clicked:
    // the question may wait for minutes.
    void programDevice();
    // save: the same, for the PC clock alone.
    void programPc();

    const ClockColumn& pc() const { return pc_; }  // TxtDate, TxtTime
    const ClockColumn& device() const { return device_; }
    const ClockColumn& server() const { return server_; }
    // Why the last question to the server got no time ("" when it did).
    const std::string& serverProblem() const { return serverProblem_; }
    const std::string& Date2System() const { return date2System_; }
    const std::string& Time2System() const { return time2System_; }

private:
    // Date2System and Time2System as one moment; nothing after their message.
    std::optional<LocalTime> checkedMoment();
    // Asks `question`; the moment to set once the answer is OK.
    std::optional<LocalTime> confirmedMoment(const char* question);
    bool confirm(const char* question);
    // Sets the PC clock; a refusal is told with its reason.
    void setPcClock(const LocalTime& moment);

    DeviceClockDeps d_;
    ClockColumn pc_;
    ClockColumn device_;
    ClockColumn server_;
    std::string serverProblem_;
    std::string date2System_;
    std::string time2System_;
    bool typed_ = false;                             // the values to program were typed, not taken from the PC clock
    std::unique_ptr<ServerClockQuery> serverQuery_;  // made at the first refresh with a server
};

}  // namespace quon::tool
