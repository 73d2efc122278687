#include "driver/startup/quon_driver_app.h"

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
    MainWindowDeps deps{env_.prompter, *window_,   env_.peers,        env_.runner,
                        env_.instance, env_.box,   env_.appFolder,    env_.currentFolder};
    controller_ = std::make_unique<MainWindowController>(deps, flags_);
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
}

}  // namespace quon
