#pragma once
// The prompter of a program with a display: Qt message boxes, OK/Cancel
// questions and input boxes.

#include <QPointer>
#include <QWidget>

#include "common/prompter.h"

namespace quon {

class QtPrompter final : public IPrompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const Message& m) override;
    Answer question(const Question& q) override;
    std::optional<std::string> input(const InputRequest& r) override;

    // The program is ending (SIGTERM, the service stopped) and nobody will
    // click: every dialog open now is cancelled, and from here on every
    // question gets the answer a program with no display gives
    // (NonInteractivePrompter), without a box.
    void answerUnattended();

private:
    QPointer<QWidget> parent_;
    bool unattended_ = false;
    NonInteractivePrompter unattendedPrompter_;
};

// For a service that must go on while its messages wait to be read: each
// message opens in a window of its own and the call returns at once;
// questions and input boxes get the answers a program with no display gives.
class QtNonBlockingPrompter final : public IPrompter {
public:
    void message(const Message& m) override;
    Answer question(const Question& q) override { return unattended_.question(q); }
    std::optional<std::string> input(const InputRequest& r) override { return unattended_.input(r); }

private:
    NonInteractivePrompter unattended_;
};

// True when the program runs where nobody can answer a dialog (no X11 or
// Wayland display, or the offscreen platform).
bool runsWithoutDisplay();

}  // namespace quon
