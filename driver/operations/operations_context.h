#pragma once
// What the main window's device operations work with: its state and view,
// the prompter, the device component and the platform parts. The Qt side
// fills it once; tests fill it with a scripted prompter and a real component.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "common/clock.h"
#include "common/device/ibox.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "common/settings/cls_prop.h"
#include "driver/config/driver_state.h"
#include "driver/config/main_window_view.h"
#include "driver/operations/backup.h"
#include "driver/operations/progress.h"

namespace quon {

struct OperationsContext {
    DriverState& drv;
    IPrompter& prompter;
    IMainWindowView& view;
    std::function<IBox*()> box;
    IProcessRunner& runner;
    const IClock& clock;
    const clsProp& prop;                  // the live settings object, handed to the component
    std::filesystem::path appFolder;      // the data folder: the drive of the run-environment text
    std::filesystem::path currentFolder;  // the "Result" file of the last command-mode run; relative component folders
    std::function<std::string()> title;   // the program's title for the boxes
    IProgress* progress = nullptr;        // long work; none: silent
    std::filesystem::path programFolder;  // OtherQuon; empty: appFolder
};

// The program's title, for boxes that carry no title of their own.
std::string titleOf(const OperationsContext& ctx);
void showMessage(const OperationsContext& ctx, const std::string& text, MsgIcon icon, const std::string& title = {});

// False, after the error box, when the device status is not "On-Line".
bool requireOnLine(const OperationsContext& ctx);
// The component, or nullptr after the error box saying it cannot be used.
IBox* usableBox(const OperationsContext& ctx);
// Sends a device command (UTF-8) on the port; the error code.
std::int16_t sendCommand(const OperationsContext& ctx, IBox& box, const std::string& command, bool suppress,
                         std::string& reply);

void setStatDll(const OperationsContext& ctx, const std::string& utf8);

BackupDeps backupDeps(const OperationsContext& ctx);

}  // namespace quon
