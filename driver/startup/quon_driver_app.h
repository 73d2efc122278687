#pragma once
// QuonDriver put together: the entry procedure, the main window and its
// logic, with the program's platform parts. main() and the tests build it the
// same way, only with different parts.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/clock.h"
#include "common/device/ibox.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "driver/params/param_editor.h"
#include "driver/startup/frm_drv.h"
#include "driver/startup/main_window_controller.h"

class QApplication;

namespace quon {

class FrmPrint;
class SigningControl;
class SigningEngine;
class PrintOutput;
class IPrinterSystem;
class IGraphicPrinter;
class ReprintService;
class FrmCommand;
class FtpSpooler;
class IFtpClient;
class IStatusView;
struct EngineDeps;
class ICommandStatus;
struct CommandModeDeps;
struct NoWindows;
struct clsProp;

struct AppEnvironment {
    IPrompter& prompter;
    std::function<IBox*()> box;
    IPeerRegistry& peers;
    IProcessRunner& runner;
    IInstanceGuard& instance;
    std::filesystem::path appFolder;  // the settings and the fiscal data (the data folder)
    std::filesystem::path currentFolder;
    std::filesystem::path drive;  // the spool folder's drive
    IPrinterSystem& printers;
    IGraphicPrinter& graphicPrinter;
    const IClock& clock;
    // The FTP client of the FTP sources; nothing: the program's own (libcurl).
    IFtpClient* ftp = nullptr;
    // A command line without a display makes no window at all (no_windows.h):
    // nobody could see one. With a display, command mode shows its windows.
    bool windowless = false;
    // Where OtherQuon, quonUpdater and docdesk lie; empty: in appFolder (a
    // copied program folder keeps its data beside them).
    std::filesystem::path programFolder;
};

class QuonDriverApp {
public:
    explicit QuonDriverApp(AppEnvironment env);
    ~QuonDriverApp();

    struct Started {
        bool runEventLoop;      // a window lives on
        int exitCode;           // when it does not
        std::string endReason;  // why an interactive start ended at once
    };
    Started start(const std::string& rawCommandLine);

    FrmDrv* window() const { return window_.get(); }
    FrmPrint* statusWindow() const { return statusWindow_.get(); }
    SigningEngine* engine() const { return engine_.get(); }
    SigningControl* signing() const { return signing_.get(); }
    MainWindowController* controller() const { return controller_.get(); }
    const StartupFlags& flags() const { return flags_; }

private:
    void wireMenus();
    void wireReprint();
    int runCommand();
    int runWindowlessCommand();
    // The parts command mode shares with the windows: the print output and the
    // engine (showing its stages on `view`), the reprint (its status on `showStatus`).
    EngineDeps makeEngine(IStatusView& view);
    void makeReprint(std::function<void(const std::string&)> showStatus, std::function<bool()> signingRunning);
    CommandModeDeps commandModeDeps(ICommandStatus& status);
    // What the parameters window works with; its save refreshes the main window's connection.
    ParamEditorDeps paramEditorDeps();

    AppEnvironment env_;
    // The settings object start-up loads Param2.ini into and checks (the
    // process-wide one). The parts below hold this live object, not a copy,
    // so a change at run time reaches them.
    const clsProp& settings_;
    StartupFlags flags_;
    std::unique_ptr<FrmDrv> window_;
    std::unique_ptr<PrintOutput> printOutput_;
    std::unique_ptr<FrmPrint> statusWindow_;
    std::unique_ptr<SigningEngine> engine_;
    std::unique_ptr<IFtpClient> ownFtp_;  // when the environment brings none
    std::unique_ptr<FtpSpooler> ftpSpooler_;
    std::unique_ptr<SigningControl> signing_;
    std::unique_ptr<MainWindowController> controller_;
    std::unique_ptr<ReprintService> reprint_;
    std::unique_ptr<FrmCommand> commandWindow_;  // command mode only
    std::unique_ptr<NoWindows> noWindows_;       // windowless command mode only
};

}  // namespace quon
