#pragma once
// The command status window: a small window at the bottom right of the
// screen with one centred label saying which operation a command line runs,
// and an exit button that only closes the window (the operation goes on).

#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "driver/command/command_mode.h"

namespace quon {

class FrmCommand final : public QWidget, public ICommandStatus {
public:
    FrmCommand();

    // ICommandStatus
    void show() override;
    void setText(const std::string& utf8) override;

    QLabel* label() const { return label_; }
    QToolButton* exitButton() const { return exit_; }

protected:
    bool event(QEvent* e) override;

private:
    void placeBottomRight();

    QLabel* label_;
    QToolButton* exit_;
};

}  // namespace quon
