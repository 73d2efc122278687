#pragma once
// The task windows, each shown modally; the program ends when it closes.

#include <QWidget>

#include "tool/tool_context.h"

namespace quon::tool {

void runFrmFMR(ToolContext& context);
void runFrmHeader(ToolContext& context);
void runFrmRTC(ToolContext& context);
void runFrmTst(ToolContext& context);
void runFrmHeaderAdd(ToolContext& context);

}  // namespace quon::tool
