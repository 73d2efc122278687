/*
 * Builds and wires the driver from its environment. start runs Main first, and an unusable
 * component or a windowless command returns at once. Otherwise it builds the main window, its
 * controller, the status window with the signing engine, the FTP spooler, the signing control, the
 * menus and the reprint service. It then runs the controller's start-up and shows the window or
 * hands over to command mode. The engine and its print output must exist before the spooler and
 * the reprint service take them. The lambdas hold references into objects this app owns.
 */
#include "driver/startup/quon_driver_app.h"

#include <QApplication>

#include "common/net/ftp_client.h"
#include "common/qt/qt_prompter.h"
#include "common/settings/cls_prop.h"
#include "driver/command/command_mode.h"
#include "driver/command/frm_command.h"
#include "driver/config/startup_texts.h"
#include "driver/netparams/frm_netparams.h"
#include "driver/engine/ftp/ftp_records.h"
#include "driver/engine/ftp/ftp_spooler.h"
#include "driver/engine/jobs/signing_engine.h"
#include "driver/engine/window/frm_print.h"
#include "driver/operations/backup.h"
#include "driver/operations/qt_progress.h"
#include "driver/operations/report_menus.h"
#include "driver/operations/reprint/frm_edit.h"
#include "driver/operations/reprint/reprint_service.h"
#include "driver/operations/run_info.h"
#include "driver/operations/signing_control.h"
#include "driver/output/print_out.h"
#include "driver/params/frm_param.h"
#include "driver/params/frm_param2.h"
#include "driver/shell/access_windows.h"
#include "driver/startup/no_windows.h"
#include "driver/startup/program_end.h"
#include "driver/startup/startup_module.h"

namespace quon {

QuonDriverApp::QuonDriverApp(AppEnvironment env) : env_(std::move(env)), settings_(GetProp()) {}

QuonDriverApp::~QuonDriverApp() = default;

QuonDriverApp::Started QuonDriverApp::start(const std::string& rawCommandLine) {
    MainResult main = Main(rawCommandLine, env_.prompter, env_.box, env_.appFolder);
    flags_ = main.flags;
    // The component cannot be used: the result says not started, exit code 1, with that reason.
    if (main.outcome == MainOutcome::End) return {false, 1, "the device component cannot be used"};
    // A command with no display skips every window.
    if (main.outcome == MainOutcome::Command && env_.windowless) return {false, runWindowlessCommand(), {}};

    window_ = std::make_unique<FrmDrv>();
    // The main window's state lives in its logic; the engine and the signing
    // control read and write the same state.
    MainWindowDeps deps{env_.prompter, *window_,       env_.peers,         env_.runner, env_.instance,
                        env_.box,      env_.appFolder, env_.currentFolder, nullptr};
    deps.openParameters = [this] { openParamWindow(paramEditorDeps(), env_.printers, window_.get()); };
    deps.programFolder = env_.programFolder;
    // The controller gets deps with signing empty; setSigning fills it in once the signing control
    // exists.
    controller_ = std::make_unique<MainWindowController>(deps, flags_);
    DriverState& drv = controller_->state();

    // Takes the controller's state, so the controller must exist first.
    statusWindow_ = std::make_unique<FrmPrint>(drv, flags_, *window_);
    statusWindow_->useFolders(env_.appFolder, env_.currentFolder);
    // makeEngine also sets engine_ and printOutput_, which the spooler and wireReprint then use.
    const EngineDeps engineDeps = makeEngine(*statusWindow_);
    // One flag ends the FTP exchange as the program closes: the spooler sets
    // it, and the client's call in progress ends within about a second.
    auto ftpStop = std::make_shared<std::atomic<bool>>(false);
    // Only a client made here gets the stop flag; with an injected client, only the spooler holds
    // it.
    if (!env_.ftp) {
        FtpOptions options = ftpOptionsFromEnvironment(ftpPinFolder(env_.drive));
        options.abort = ftpStop;
        ownFtp_ = makeCurlFtpClient(std::move(options));
    }
    ftpSpooler_ = std::make_unique<FtpSpooler>(*engine_, engineDeps, env_.ftp ? *env_.ftp : *ownFtp_, ftpStop);
    // The engine's polling of remote sources goes through the spooler.
    engine_->pollRemoteSources = [ftp = ftpSpooler_.get()] { ftp->pollRemoteSources(); };
    statusWindow_->attach(*engine_);
    // Logs its reason, which is kept only if no reason was logged yet, then leaves the event loop.
    statusWindow_->endProgram = [] {
        logProgramEnd("the signing window closed as the program leaves");
        QApplication::quit();
    };
    engine_->unloadWindow = [w = statusWindow_.get()] { w->unload(); };
    guardStatusWindow(*statusWindow_, {env_.prompter, env_.appFolder, flags_});
    signing_ = std::make_unique<SigningControl>(
        SigningControlDeps{drv, flags_, env_.prompter, *window_, *statusWindow_, env_.box, env_.drive,
                           env_.currentFolder, [c = controller_.get()] { return c->applicationTitle(); }});
    controller_->setSigning(signing_.get());
    window_->attach(*controller_);
    wireMenus();
    wireReprint();

    // Stopped falls through to show the window, as Ready does when not hidden.
    switch (controller_->startUp()) {
        case MainWindowController::StartupEnd::CommandMode: return {false, runCommand(), {}};
        case MainWindowController::StartupEnd::Quit:
            return {false, 0, "another QuonDriver runs, and the earlier-instance question was answered Cancel"};
        case MainWindowController::StartupEnd::Ready:
            if (flags_.StartHidden) {
                // Never shown, the window is never activated: take its activation's
                // reading of Param.ini (SIN, SiF) here, as showing it would have.
                controller_->activate();
                return {true, 0, {}};
            }
            break;
        case MainWindowController::StartupEnd::Stopped: break;
    }
    window_->show();
    return {true, 0, {}};
}

void QuonDriverApp::wireMenus() {
    FrmDrv& w = *window_;
    MainWindowController& c = *controller_;
    w.setMenuEnabled(MenuItem::DocTypesManage, false);  // until an activation reads "Upr"
    w.wire(MenuItem::HeaderLines, [&c] { c.runHeaderLines(); });
    w.wire(MenuItem::DeviceClock, [&c] { c.runDeviceClock(); });
    w.wire(MenuItem::PrePrintTexts, [&c] { c.runPrePrintTexts(); });
    w.wire(MenuItem::TechnicianTest, [&c] { c.runTechnicianTest(); });
    w.wire(MenuItem::DocTypesManage, [&c] { c.runDocDesk(); });
    // Saving in the parameters window calls RefreshConnection through paramEditorDeps.
    w.wire(MenuItem::ParametersComm, [this, &w] { runParamWindow(paramEditorDeps(), env_.printers, &w); });
    w.wire(MenuItem::Ethernet, [this, &w, &c] {
        // The port getter asks the controller at each call, so the window sees a port changed
        // after it opened.
        openNetparamsWindow({env_.prompter, env_.box, [&c] { return c.state().Port(); }}, &w);
    });
    w.wire(MenuItem::Parameters2, [this, &w, &c] {
        // This window reads and writes the shared in-memory properties through GetProp and
        // SetProp.
        openParam2Window({env_.prompter, env_.box, [&c] { return c.state().Port(); }, env_.appFolder,
                          []() -> const clsProp& { return GetProp(); }, [](clsProp p) { SetProp(std::move(p)); }},
                         &w);
    });
    w.wire(MenuItem::ParametersSpecial, [this, &w] {
        openSpecialParameters({env_.prompter, env_.appFolder, flags_}, &w);
    });

    SigningControl& s = *signing_;
    w.wire(MenuItem::StartSign, [&s] { s.StartSign_Click(); });
    w.wire(MenuItem::EndSign, [&s] { s.EndSign_Click(); });
    w.wire(MenuItem::LeaveOpenDocument, [&s] { s.AbortSign_Click(); });
    w.wire(MenuItem::SignOutOfOrder, [&s] { s.SignBoxOff_Click(); });
    w.wire(MenuItem::TestMode, [&s] { s.TestMode_Click(); });

    ReportMenusHost host;
    host.window = &w;
    host.wire = [&w](MenuItem item, std::function<void()> action) { w.wire(item, std::move(action)); };
    host.selectedFolder = [&w] { return std::filesystem::path(w.currentFolder().toStdString()); };
    // Empty when no item is current or the current one is not selected.
    host.selectedFile = [&w] {
        const QListWidgetItem* item = w.fileList()->currentItem();
        return item && item->isSelected() ? item->text().toStdString() : std::string();
    };
    // The title getter reads the controller each time, so it follows the caption changes that
    // activate makes.
    OperationsContext context{c.state(),
                              env_.prompter,
                              w,
                              env_.box,
                              env_.runner,
                              env_.clock,
                              settings_,
                              env_.appFolder,
                              env_.currentFolder,
                              [&c] { return c.applicationTitle(); }};
    context.programFolder = env_.programFolder;
    wireReportMenus(host, context);
}

// After a save, the port as saved goes to RefreshConnection, which searches for the device again.
ParamEditorDeps QuonDriverApp::paramEditorDeps() {
    return {env_.prompter, env_.box, env_.runner, env_.appFolder,
            [c = controller_.get()](const std::string& port) { c->RefreshConnection(port); }};
}

// Sets printOutput_ and engine_ as it goes and returns the deps it gave the engine, which the
// spooler takes.
EngineDeps QuonDriverApp::makeEngine(IStatusView& view) {
    printOutput_ = std::make_unique<PrintOutput>(env_.printers, env_.graphicPrinter, env_.prompter, env_.appFolder);
    const EngineDeps deps{controller_->state(), flags_,         view,          env_.prompter, env_.box,
                          env_.clock,           env_.runner,    *printOutput_, env_.printers, env_.drive,
                          env_.currentFolder,   env_.appFolder, settings_};
    engine_ = std::make_unique<SigningEngine>(deps);
    return deps;
}

void QuonDriverApp::makeReprint(std::function<void(const std::string&)> showStatus,
                                std::function<bool()> signingRunning) {
    reprint_ = std::make_unique<ReprintService>(ReprintServiceDeps{
        controller_->state(), flags_, env_.prompter, env_.box, env_.runner, *printOutput_, env_.printers,
        env_.appFolder, env_.currentFolder, std::move(showStatus), std::move(signingRunning)});
}

void QuonDriverApp::wireReprint() {
    FrmDrv& w = *window_;
    FrmPrint* status = statusWindow_.get();
    // Reprint status goes to the status window's stage line; a signing run counts as going on
    // while StartSign is checked.
    makeReprint([status](const std::string& text) { status->setStage(text); },
                [&w] { return w.menuChecked(MenuItem::StartSign); });
    ReprintService& r = *reprint_;
    // The copies a document type wants reprinted, and the main window's reprint of the last document.
    engine_->reprintLast = [&r] {
        std::string reference = "last no question";
        r.reprint(reference);
    };
    w.wire(MenuItem::ReprintMisprint, [&r] {
        std::string reference = "last";
        r.reprint(reference);
    });
    // One opener serves both a file opened from the signature browser and the choose-document
    // item.
    auto openReader = [this, &r, &w](const std::filesystem::path& file) {
        openSignatureFileReader(file, {r.reprintDeps(), r.reissueDeps(), env_.prompter, env_.graphicPrinter}, &w);
    };
    w.setSignatureFileOpener([openReader](const QString& path) { openReader(path.toStdString()); });
    w.wire(MenuItem::ChooseDocument, [this, openReader, &w] {
        QListWidgetItem* chosen = w.fileList()->currentItem();
        // Only a list item whose name contains "_a.txt" is accepted; anything else gets a warning
        // and nothing opens.
        if (!chosen || !chosen->text().contains(QStringLiteral("_a.txt"))) {
            env_.prompter.message({"Επιλέξτε αρχείο _a.txt από την λίστα αρχείων Υπογραφών ...", MsgIcon::Warning,
                                   controller_->applicationTitle()});
            return;
        }
        // The path is the list's folder and the item's name joined with '/'.
        openReader((w.currentFolder() + QLatin1Char('/') + chosen->text()).toStdString());
    });
}

int QuonDriverApp::runCommand() {
    commandWindow_ = std::make_unique<FrmCommand>();
    SigningEngine& engine = *engine_;
    FrmPrint& status = *statusWindow_;
    // The one document of this run, on the status window's first activation.
    status.runCommandDocument = [&engine, ran = false]() mutable {
        if (ran) return;
        ran = true;
        engine.ExecuteAllCmd();
    };
    CommandModeDeps deps = commandModeDeps(*commandWindow_);
    // Copying the run info needs a clipboard, so it is offered only when there is a display.
    if (!runsWithoutDisplay()) {
        deps.copyRunInfo = [this] {
            ShowRunInfo("clip", gatherRunInfo(env_.clock, flags_.CommandLine, env_.appFolder, env_.currentFolder),
                        env_.prompter, texts::kDriverTitle, [](const std::string& text) { putOnClipboard(text); });
        };
    }
    // Shown, the status window signs as it is activated; hidden, the engine signs at once.
    deps.signDocument = [&engine, &status](bool show) {
        if (show) status.load(false, texts::kStatusCaption, false, false);
        else
            engine.ExecuteAllCmd();
    };
    return runCommandMode(deps);
}

// The same operation with the same parts, minus every window: the main
// window's start-up logic runs on a view that shows nothing (its silent
// tax-settings check is what command mode takes from it), the engine signs
// at once whatever the show flag says, and no clipboard is there to copy to.
int QuonDriverApp::runWindowlessCommand() {
    noWindows_ = std::make_unique<NoWindows>();
    MainWindowDeps deps{env_.prompter, noWindows_->main, env_.peers,         env_.runner, env_.instance,
                        env_.box,      env_.appFolder,   env_.currentFolder, nullptr};
    deps.programFolder = env_.programFolder;
    controller_ = std::make_unique<MainWindowController>(deps, flags_);
    (void)controller_->startUp();  // a command line: the tax-settings check, then command mode
    // Must come before makeReprint, which takes the print output that this makes.
    makeEngine(noWindows_->status);
    makeReprint({}, [] { return false; });
    CommandModeDeps command = commandModeDeps(noWindows_->command);
    // Signs at once, whatever the show flag says.
    command.signDocument = [&engine = *engine_](bool) { engine.ExecuteAllCmd(); };
    return runCommandMode(command);
}

CommandModeDeps QuonDriverApp::commandModeDeps(ICommandStatus& status) {
    DriverState& drv = controller_->state();
    CommandModeDeps deps{drv,        flags_,         env_.prompter,      env_.box, status,
                         env_.clock, env_.appFolder, env_.currentFolder, settings_};
    // Looks up reprint_ at call time, so the service only has to exist when a reprint is asked
    // for.
    deps.reprint = [this](std::string& reference) { reprint_->reprint(reference); };
    // Each backup builds its deps anew and takes the serial number as the state holds it at that
    // moment. Both result codes and texts are passed back.
    deps.backup = [this, &drv](bool move, const std::string& folder) {
        const BackupDeps backup{env_.prompter,      env_.box,      env_.clock,
                                settings_,          nullptr,       [] { return std::string(texts::kDriverTitle); },
                                env_.currentFolder, env_.appFolder};
        const BackupOutcome done = CreateBackUpFilesRt(backup, true, move, folder, drv.SerialNumber_);
        return BatchBackup{done.signatures.code, done.signatures.text, done.history.code, done.history.text};
    };
    return deps;
}

}  // namespace quon
