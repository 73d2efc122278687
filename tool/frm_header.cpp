#include "tool/task_windows.h"

namespace quon::tool {

// Placeholder until the window is built.
void runFrmHeader(ToolContext& context) { context.prompter.message({"FrmHeader", MsgIcon::Information, "OtherQuon"}); }

}  // namespace quon::tool
