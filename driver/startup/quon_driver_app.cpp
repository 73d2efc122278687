#include "driver/startup/quon_driver_app.h"

#include <QApplication>

#include "driver/engine/jobs/signing_engine.h"
#include "driver/engine/window/frm_print.h"
#include "driver/operations/report_menus.h"
#include "driver/operations/signing_control.h"
#include "driver/output/print_out.h"
#include "driver/startup/command_mode.h"
#include "driver/startup/startup_module.h"

namespace quon {

QuonDriverApp::QuonDriverApp(AppEnvironment env) : env_(std::move(env)) {}

QuonDriverApp::~QuonDriverApp() = default;

QuonDriverApp::Started QuonDriverApp::start(const std::string& rawCommandLine) {
    MainResult main = Main(rawCommandLine, env_.prompter, env_.box, env_.appFolder);
    flags_ = main.flags;
    if (main.outcome == MainOutcome::End) return {false, 1};

    window_ = std::make_unique<FrmDrv>();
    // The main window's state lives in its logic; the engine and the signing
    // control read and write the same state.
    MainWindowDeps deps{env_.prompter, *window_,   env_.peers,     env_.runner,       env_.instance,
                        env_.box,      env_.appFolder, env_.currentFolder, nullptr};
    controller_ = std::make_unique<MainWindowController>(deps, flags_);
    DriverState& drv = controller_->state();

    printOutput_ = std::make_unique<PrintOutput>(env_.printers, env_.graphicPrinter, env_.prompter);
    statusWindow_ = std::make_unique<FrmPrint>(drv, flags_, *window_);
    engine_ = std::make_unique<SigningEngine>(EngineDeps{drv, flags_, *statusWindow_, env_.prompter, env_.box,
                                                         env_.clock, env_.runner, *printOutput_, env_.printers,
                                                         env_.drive, env_.currentFolder});
    statusWindow_->attach(*engine_);
    statusWindow_->endProgram = [] { QApplication::quit(); };
    engine_->unloadWindow = [w = statusWindow_.get()] { w->unload(); };
    signing_ = std::make_unique<SigningControl>(SigningControlDeps{drv, flags_, env_.prompter, *window_,
                                                                   *statusWindow_, env_.box, env_.drive,
                                                                   env_.currentFolder});
    controller_->setSigning(signing_.get());
    window_->attach(*controller_);
    wireMenus();

    switch (controller_->startUp()) {
    case MainWindowController::StartupEnd::CommandMode:
        return {false, runCommandMode(flags_.CommandLine, env_.currentFolder)};
    case MainWindowController::StartupEnd::Quit:
        return {false, 0};
    case MainWindowController::StartupEnd::Ready:
        if (flags_.StartHidden) return {true, 0};
        break;
    case MainWindowController::StartupEnd::Stopped:
        break;
    }
    window_->show();
    return {true, 0};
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

    SigningControl& s = *signing_;
    w.wire(MenuItem::StartSign, [&s] { s.StartSign_Click(); });
    w.wire(MenuItem::EndSign, [&s] { s.EndSign_Click(); });
    w.wire(MenuItem::LeaveOpenDocument, [&s] { s.AbortSign_Click(); });
    w.wire(MenuItem::SignOutOfOrder, [&s] { s.SignBoxOff_Click(); });
    w.wire(MenuItem::TestMode, [&s] { s.TestMode_Click(); });

    wireReportMenus(w, c, env_);
}

}  // namespace quon
