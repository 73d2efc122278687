/*
 * Holds the helpers every menu operation shares: the title fallback, the message box, the on-line
 * and component guards, the command sender, the status setter, and the backup dependencies built
 * from the context.
 */
#include "driver/operations/operations_context.h"

#include "common/codec.h"
#include "driver/operations/operation_texts.h"

namespace quon {

// An unset title function falls back to kDriverTitle.
std::string titleOf(const OperationsContext& ctx) { return ctx.title ? ctx.title() : texts::kDriverTitle; }

void showMessage(const OperationsContext& ctx, const std::string& text, MsgIcon icon, const std::string& title) {
    // An empty title argument means the program's title.
    ctx.prompter.message({text, icon, title.empty() ? titleOf(ctx) : title});
}

bool requireOnLine(const OperationsContext& ctx) {
    if (ctx.drv.onLine()) return true;
    showMessage(ctx, texts::kNotOnLine, MsgIcon::Error);
    return false;
}

IBox* usableBox(const OperationsContext& ctx) {
    // An unset box function is treated like a component that returns nullptr, and both show the
    // same error.
    IBox* box = ctx.box ? ctx.box() : nullptr;
    if (!box) showMessage(ctx, texts::kComponentUnusable, MsgIcon::Error);
    return box;
}

std::int16_t sendCommand(const OperationsContext& ctx, IBox& box, const std::string& command, bool suppress,
                         std::string& reply) {
    std::int16_t err = 0;
    reply.clear();
    box.SendCommand_(ctx.drv.Port(), utf8ToWin1253(command), err, reply, suppress, "");
    return err;
}

void setStatDll(const OperationsContext& ctx, const std::string& utf8) {
    // The text is stored in the driver state as well as shown. The repaint puts it on screen
    // before Backup's copy runs.
    ctx.drv.StatDll = utf8;
    ctx.view.setStatDll(utf8);
    ctx.view.repaint();
}

BackupDeps backupDeps(const OperationsContext& ctx) {
    // The title lambda captures ctx by reference, so the context must outlive the returned
    // BackupDeps.
    return {ctx.prompter,      ctx.box,      ctx.clock, ctx.prop, ctx.progress, [&ctx] { return titleOf(ctx); },
            ctx.currentFolder, ctx.appFolder};
}

}  // namespace quon
