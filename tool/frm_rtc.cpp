#include "tool/task_windows.h"

namespace quon::tool {

// Placeholder until the window is built.
void runFrmRTC(ToolContext& context) { context.prompter.message({"FrmRTC", MsgIcon::Information, "OtherQuon"}); }

}  // namespace quon::tool
