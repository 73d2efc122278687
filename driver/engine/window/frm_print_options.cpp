// The status window's options: its boxes, where it opens, its special
// drawing, and the position it keeps for the next run.

#include "common/log.h"
#include "common/qt/window_functions.h"
#include "common/qt/window_layout.h"
#include "common/settings/window_options.h"
#include "common/settings/window_position.h"
#include "driver/engine/window/frm_print.h"

namespace quon {

void FrmPrint::useFolders(std::filesystem::path appFolder, std::filesystem::path currentFolder) {
    appFolder_ = std::move(appFolder);
    currentFolder_ = std::move(currentFolder);
}

std::vector<QWidget*> FrmPrint::drawingControls() const { return {stage_, err1_, err2_, exit_}; }

void FrmPrint::moveToTwips(int left, int top) {
    // An explicit place cancels the pending corner correction, so framed cannot move the window
    // back.
    cornerBeforeFrame_ = false;
    move(twipsToPixelsX(*this, left), twipsToPixelsY(*this, top));
}

void FrmPrint::framed() {
    // The window system reports the frame with the move it makes around the window.
    if (!cornerBeforeFrame_ || !isVisible() || frameGeometry().size() == size()) return;
    cornerBeforeFrame_ = false;
    placeBottomRight();
}

void FrmPrint::applyOptions() {
    const clsOptions& options = WindowOptions()[1];
    if (options.formCancel) removeCloseBox(*this);
    if (options.formShowOnTop) setOnTop(*this, true);
    if (options.formLoadGui) loadLayout(*this, drawingControls(), appFolder_);
    if (options.formPositionLast) {
        const WindowPosition last = readWindowPosition(currentFolder_ / kWindowPositionFileName);
        moveToTwips(last.left, last.top);
    }
    // Both set: the typed place wins.
    if (options.formPositionXY) moveToTwips(options.formPosX, options.formPosY);
    // The corner is the default when no position option is set.
    if (!options.formPositionLast && !options.formPositionXY) placeBottomRight();
    // Kept so that load and every activation remove the minimise box again.
    NoMinimizeStatus = options.formMin;
    if (options.formMin) removeMinBox(*this);
}

void FrmPrint::saveLastPosition() {
    // A minimised window's coordinates are not saved, and the file from before is kept.
    if (isMinimized()) return;
    // Stored in twips, the unit moveToTwips reads back on the next run.
    const WindowPosition at{pixelsToTwipsX(*this, x()), pixelsToTwipsY(*this, y())};
    const std::filesystem::path file = currentFolder_ / kWindowPositionFileName;
    if (Status written = writeWindowPosition(file, at); !written.ok())
        logWarning("the status window's position was not kept: " + written.error());
}

void FrmPrint::saveSpecialDrawing() {
    if (Status saved = saveLayout(*this, drawingControls(), appFolder_); !saved.ok())
        logWarning("the status window's special drawing was not saved: " + saved.error());
}

void FrmPrint::deleteSpecialDrawing() { deleteLayout(*this, appFolder_); }

}  // namespace quon
