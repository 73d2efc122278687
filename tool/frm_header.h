#pragma once
// The header lines window (FrmHeader, headed "Προγραμματισμός Λεκτικού"): the six
// header lines of the device and their size codes, read from the device,
// kept in Header.Box and programmed into the device. Its work is in
// HeaderLines; the window shows it.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <array>

#include "tool/header_lines.h"
#include "tool/tool_window.h"

namespace quon::tool {

class FrmHeader final : public ToolWindow {
public:
    explicit FrmHeader(HeaderDeps deps, QWidget* parent = nullptr);

    // The controls, by the names the system gives them; lines counted from 1.
    QLineEdit* LogoL(int line) const { return texts_.at(static_cast<std::size_t>(line - 1)); }
    QLineEdit* LogoLS(int line) const { return sizes_.at(static_cast<std::size_t>(line - 1)); }
    QLabel* LblHeadChanges() const { return lblHeadChanges_; }
    QPushButton* CmdRead() const { return cmdRead_; }
    QToolButton* save() const { return save_; }
    QToolButton* CmdD2FP() const { return cmdD2FP_; }
    QLabel* legend() const { return legend_; }
    QLabel* heading() const { return heading_; }

    const HeaderLines& lines() const { return lines_; }

    // The exit button, Esc and the close box: unsaved edits are offered to
    // save; the window closes unless the saving could not write Header.Box.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLines();

    HeaderLines lines_;
    bool activated_ = false;
    bool showing_ = false;  // the boxes are being set from lines_: no edit
    std::array<QLineEdit*, kHeaderLineCount> texts_{};
    std::array<QLineEdit*, kHeaderLineCount> sizes_{};
    QLabel* lblHeadChanges_ = nullptr;
    QLabel* legend_ = nullptr;
    QLabel* heading_ = nullptr;
    QPushButton* cmdRead_ = nullptr;
    QToolButton* save_ = nullptr;
    QToolButton* cmdD2FP_ = nullptr;
};

}  // namespace quon::tool
