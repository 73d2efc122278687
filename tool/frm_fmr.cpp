#include "tool/task_windows.h"

namespace quon::tool {

// Placeholder until the window is built.
void runFrmFMR(ToolContext& context) { context.prompter.message({"FrmFMR", MsgIcon::Information, "OtherQuon"}); }

}  // namespace quon::tool
