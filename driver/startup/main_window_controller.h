#pragma once
// The main window's logic: its start-up, its activation, the device search,
// the tray events, the menu actions that start other programs, and leaving.
// The Qt window FrmDrv forwards its events here and shows the state.

#include <filesystem>
#include <functional>
#include <string>

#include "common/device/ibox.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "driver/config/driver_state.h"
#include "driver/config/main_window_view.h"
#include "driver/config/startup_flags.h"
#include "driver/config/startup_texts.h"

namespace quon {

struct MainWindowDeps {
    IPrompter& prompter;
    IMainWindowView& view;
    IPeerRegistry& peers;
    IProcessRunner& runner;
    IInstanceGuard& instance;
    std::function<IBox*()> box;           // the program's device component (GetBox)
    std::filesystem::path appFolder;      // Param.ini
    std::filesystem::path currentFolder;  // Serial.Num
    ISigningControl* signing = nullptr;   // the signing engine, once there is one
    // The parameters window without blocking, where a Param.ini that cannot
    // be read is put right.
    std::function<void()> openParameters;
    // OtherQuon, quonUpdater and docdesk; empty: appFolder.
    std::filesystem::path programFolder;
};

class MainWindowController {
public:
    enum class StartupEnd {
        Ready,        // ran to its end: the window lives in the tray
        Stopped,      // stopped early; the window stays open
        Quit,         // the user chose to end the program
        CommandMode,  // a command line takes over
    };

    MainWindowController(MainWindowDeps deps, StartupFlags& flags);

    StartupEnd startUp();
    // True when it showed the read error box.
    bool activate();
    // A click or key on the device status box.
    void searchDevice();
    // After the parameters were saved: the port as saved, then the search.
    void RefreshConnection(const std::string& port);
    // The tray icon's mouse message: 515 double click, 516 right button.
    void trayMessage(int message);
    // The window is being unloaded. True when a signing run goes on, which
    // then ends the program when its window unloads.
    bool unload();
    // "Έξοδος": the signing window unloads before the main window.
    void endSigning();

    // Menu actions that start the device tool or the document-type manager.
    void runHeaderLines();
    void runDeviceClock();
    void runPrePrintTexts();
    void runTechnicianTest();
    void runDocDesk();

    // The signing control, made after this logic (it shares its state).
    void setSigning(ISigningControl* signing) { d_.signing = signing; }

    DriverState& state() { return state_; }
    const DriverState& state() const { return state_; }
    const std::string& applicationTitle() const { return appTitle_; }
    bool hideOnMinimize() const { return hideOnMinimize_; }
    // The main window has no minimise box, as its options say.
    bool noMinimizeMain() const { return NoMinimizeMain; }

private:
    void checkTaxSettings();
    // Sends a command with an empty last argument; true on error code 0.
    bool send(const std::string& command, bool suppress, std::string* reply = nullptr, std::int16_t* err = nullptr);
    void setStatBox(const std::string& utf8);
    void setStatDll(const std::string& utf8);
    void tookSerialNumber(const std::string& reply);
    void startOtherQuon(const std::vector<std::string>& args);
    std::filesystem::path programs() const;  // where the other programs lie
    void error(const std::string& text);
    void paramReadFailed(const Status& read);
    void warning(const std::string& text);
    // The main window's options from quonOptions.ini.
    void applyOptions();

    MainWindowDeps d_;
    StartupFlags& flags_;
    DriverState state_;
    std::string appTitle_ = texts::kDriverTitle;
    bool hideOnMinimize_ = false;
    // Set while the options take the minimise box away: every change of the
    // window (caption, activation) takes it away again.
    bool NoMinimizeMain = false;
};

}  // namespace quon
