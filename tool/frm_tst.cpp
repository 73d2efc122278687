#include "tool/task_windows.h"

namespace quon::tool {

// Placeholder until the window is built.
void runFrmTst(ToolContext& context) { context.prompter.message({"FrmTst", MsgIcon::Information, "OtherQuon"}); }

}  // namespace quon::tool
