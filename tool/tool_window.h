#pragma once
// The conventions every OtherQuon task window keeps: the title "OtherQuon",
// an exit button cmDexit (a picture with the tooltip "Έξοδος ") that Esc
// presses too, and date and time boxes in which a typed "." becomes "-" or
// ":" and whose content is selected when they get the focus.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace quon::tool {

class ToolWindow : public QDialog {
public:
    explicit ToolWindow(QWidget* parent = nullptr);

    QToolButton* cmDexit() const { return cmDexit_; }

protected:
    // Makes the exit button; the window places it in its layout.
    QToolButton* makeExitButton();
    // The window's name in bold (the title is the program's, as on every task window).
    QLabel* makeHeading(const char* utf8, bool underlined = false);
    // A button showing one of the style's pictures, with its tooltip.
    QToolButton* pictureButton(const char* name, QStyle::StandardPixmap picture, const char* tipUtf8);

private:
    QToolButton* cmDexit_ = nullptr;
};

enum class DateTimeBox { Date, Time };
// A typed "." becomes "-" (dates) or ":" (times); entering the box selects it.
void keepDateTimeConventions(QLineEdit* box, DateTimeBox kind);

}  // namespace quon::tool
