#pragma once
// A text box that takes at most N characters from the keyboard, yet keeps a
// longer text the program puts in it.
//
// QLineEdit::setMaxLength cuts the text already there and every text set
// later: a hand-edited "Sst155" or "[svrlt]=1000" loaded into a box of two or
// three characters became "15" or "100" and was saved back so, though nobody
// had touched it. Here the limit stops only what would make the text longer
// than the limit by an edit of the user (typing, pasting, dropping); a text
// set by the program, or by an assistive technology through setText, stays
// whole, and may be shortened or replaced by the user as any other.

#include <QLineEdit>

namespace quon {

// Puts the limit on `box` (instead of setMaxLength).
void limitTyping(QLineEdit& box, int maxCharacters);

}  // namespace quon
