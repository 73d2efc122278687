#pragma once
// What the options of a window do to it: no close box, no minimise box,
// staying on top; and twips (1440 an inch), in which the system keeps window
// places and sizes, as pixels of the screen the window is on.
//
// A window manager may ignore a window's flags, so a window without its close
// box also refuses a close request from outside (the window manager's close,
// a keyboard shortcut), and one without its minimise box restores itself
// when minimised from outside. The program itself still closes and
// minimises its windows as before.

#include <QWidget>

namespace quon {

// Twips and pixels at the screen's logical resolution, rounded.
int twipsToPixelsX(const QWidget& window, int twips);
int twipsToPixelsY(const QWidget& window, int twips);
int pixelsToTwipsX(const QWidget& window, int pixels);
int pixelsToTwipsY(const QWidget& window, int pixels);

// The window keeps no working close box (until its close hint is set again).
void removeCloseBox(QWidget& window);
// The window keeps no working minimise box; applying it again changes nothing.
void removeMinBox(QWidget& window);
// The window stays above all others, or no longer does.
void setOnTop(QWidget& window, bool on);

// Gives the window these flags where they differ, leaving it where it was
// (a window never placed stays unplaced) and shown when it was (a change of
// flags hides a window).
void changeWindowFlags(QWidget& window, Qt::WindowFlags flags);

}  // namespace quon
