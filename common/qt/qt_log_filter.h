#pragma once
// Qt's own messages in the program's log (common/log.h), with their priority,
// without the platform's notices that ask nobody to do anything: a platform
// plugin that cannot do what a window asks of it ("This plugin does not
// support propagateSizeHints()"), a runtime folder the program does not need
// (XDG_RUNTIME_DIR not set), a tray signal the platform does not have, the
// platform's own categories (qt.qpa.*: fonts, offscreen, input). What goes
// wrong on the platform still comes through: its criticals, its fatal end,
// why the platform plugin could not start, and debug messages someone turned
// on.

#include <QString>
#include <QtGlobal>
#include <string_view>

#include "common/log.h"

namespace quon {

// Whether a message of this type, category ("default" for qWarning() and the
// like) and text belongs in the log.
bool qtMessageLogged(QtMsgType type, std::string_view category, const QString& message);

// Its priority: debug, info, warning, error (critical), critical (fatal).
LogLevel qtMessageLevel(QtMsgType type);

// Sends Qt's messages to the log from now on; once, at the top of main(),
// before the application object (whose start says the most).
void installQtLogFilter();

}  // namespace quon
