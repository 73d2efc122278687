#pragma once
// The reprint and the re-issue as the program uses them: made once, with the
// print output behind them, for the main window's menus, the reader, the
// engine's reprinted copies and the command line.

#include <filesystem>
#include <functional>
#include <string>

#include "common/device/ibox.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "driver/engine/jobs/print_ports.h"
#include "driver/operations/reprint/reissue.h"
#include "driver/operations/reprint/reprint.h"

namespace quon {

struct ReprintServiceDeps {
    DriverState& drv;
    const StartupFlags& flags;
    IPrompter& prompter;
    std::function<IBox*()> box;
    IProcessRunner& runner;
    PrintOutput& printOutput;
    IPrinterSystem& printers;
    std::filesystem::path appFolder;
    std::filesystem::path currentFolder;
    std::function<void(const std::string&)> showStatus;  // the signing status label; may be empty
    std::function<bool()> signingRunning;
};

class ReprintService {
public:
    explicit ReprintService(ReprintServiceDeps deps);

    ReprintOutcome reprint(std::string& reference) { return ReprintInvC_(reprint_, reference); }
    const ReprintDeps& reprintDeps() const { return reprint_; }
    const ReissueDeps& reissueDeps() const { return reissue_; }

private:
    EngineRawOutput raw_;
    EnginePrintOut printOut_;
    ReprintDeps reprint_;
    ReissueDeps reissue_;
};

}  // namespace quon
