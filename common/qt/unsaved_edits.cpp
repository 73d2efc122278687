/*
 * Walks the program's top-level windows; each one that is a HoldsUnsavedEdits and holds edits has
 * them dropped, is counted and is logged with why, and the count is returned.
 */
#include "common/qt/unsaved_edits.h"

#include <QApplication>
#include <QWidget>

#include "common/log.h"

namespace quon {

int dropUnsavedEdits(const std::string& why) {
    int dropped = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* holder = dynamic_cast<HoldsUnsavedEdits*>(window);
        if (!holder || !holder->hasUnsavedEdits()) continue;
        holder->dropUnsavedEdits();
        ++dropped;
        logWarning("the unsaved changes of the window \"" + window->windowTitle().toStdString() +
                   "\" were dropped: " + why);
    }
    return dropped;
}

}  // namespace quon
