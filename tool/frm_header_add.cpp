#include "tool/task_windows.h"

namespace quon::tool {

// Placeholder until the window is built.
void runFrmHeaderAdd(ToolContext& context) { context.prompter.message({"FrmHeaderAdd", MsgIcon::Information, "OtherQuon"}); }

}  // namespace quon::tool
