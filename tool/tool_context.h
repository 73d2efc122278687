#pragma once
// What every OtherQuon task window works with: the device component (one per
// process, made on first use), the prompter, the clock, the folders, and the
// values its command line gave.

#include <filesystem>
#include <functional>
#include <string>

#include "common/clock.h"
#include "common/device/ibox.h"
#include "common/platform.h"
#include "common/prompter.h"

namespace quon::tool {

struct ToolContext {
    IPrompter& prompter;
    std::function<IBox*()> box;  // GetBox: nothing when the component cannot be made
    IClock& clock;
    IProcessRunner& runner;
    std::filesystem::path appFolder;      // the data folder: Param2.ini
    std::filesystem::path currentFolder;  // FrmTst reads Param.ini here
    std::string port;                     // Port_ of the window
    std::string server;                   // Server_ of FrmRTC
};

}  // namespace quon::tool
