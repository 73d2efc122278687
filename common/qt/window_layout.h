#pragma once
// A window's special drawing (see common/settings/special_drawing.h): its
// look and that of its controls saved as they are, applied again when the
// window loads, or deleted.
//
// The window names its controls in its own fixed order: control k of the
// list is record k + 2, so a drawing fits the window design it was saved
// for. A drawing places the controls itself: applying one takes them out of
// the window's layout and keeps them where the records put them. Line
// controls are frames drawn as a horizontal or vertical line: they have end
// points (x1, y1)-(x2, y2) in the place of top, left, width and height.
// Every property a control lacks or refuses is skipped, and so is the name
// field; texts are ANSI (Windows-1253) in the file.

#include <QWidget>
#include <filesystem>
#include <vector>

#include "common/result.h"

namespace quon {

// The program folder + the window's name (its object name) in lower case + ".fmp".
std::filesystem::path layoutFile(const QWidget& window, const std::filesystem::path& appFolder);

// Writes the drawing of the window as it is now. A control counts as visible
// unless a drawing took it out: the program's own hiding of a control at
// that moment (an error label at rest) is not part of the design.
Status saveLayout(const QWidget& window, const std::vector<QWidget*>& controls, const std::filesystem::path& appFolder);
// Applies the window's drawing when there is one. A control the drawing
// marks invisible is hidden, moved out of sight beyond its own size above and
// left of the window, and leaves the tab order.
void loadLayout(QWidget& window, const std::vector<QWidget*>& controls, const std::filesystem::path& appFolder);
// Deletes the window's drawing when there is one.
void deleteLayout(const QWidget& window, const std::filesystem::path& appFolder);

}  // namespace quon
