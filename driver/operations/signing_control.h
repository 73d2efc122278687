#pragma once
// Starting and ending signing runs from the main window: the normal run, the
// run while the device is out of order, leaving a document the device holds
// open, and the test-signing switch.

#include <filesystem>
#include <functional>
#include <string>

#include "common/device/ibox.h"
#include "common/prompter.h"
#include "driver/config/driver_state.h"
#include "driver/config/main_window_view.h"
#include "driver/config/startup_flags.h"

namespace quon {

struct SigningControlDeps {
    DriverState& drv;
    const StartupFlags& flags;
    IPrompter& prompter;
    IMainWindowView& mainWindow;
    ISigningWindow& window;
    std::function<IBox*()> box;
    std::filesystem::path drive;          // the spool folder's drive
    std::filesystem::path currentFolder;  // Serial.Num
    std::function<std::string()> title;   // the program's title, for the boxes
};

class SigningControl final : public ISigningControl {
public:
    explicit SigningControl(SigningControlDeps deps) : d_(std::move(deps)) {}

    // ISigningControl (the main window's start-up and device search use it)
    bool signingRunning() const override;
    void StartSign_Click() override;
    void EndSign_Click() override;
    void setEndOnExit(bool endOnExit) override { d_.window.setEndOnExit(endOnExit); }
    void clearInactiveBox() override { d_.drv.InactiveBox_.clear(); }

    void SignBoxOff_Click();
    void AbortSign_Click();
    void TestMode_Click();

    // A device number typed for out-of-order issuing: 11 characters, no blank,
    // the last 8 a number.
    static bool validDeviceNumber(const std::string& text);

private:
    bool requireOnLine();
    void askAboutPendingDocuments();
    std::string titled(const char* caption) const;
    std::string programTitle() const;

    SigningControlDeps d_;
};

}  // namespace quon
