#pragma once
// One field box of the document layout editor (ctrl_inout): a title line
// (the title, the picture of the output's kind, the "x" that clears it) and,
// while the box is expanded, the source, output and background picture boxes,
// the ">" that chooses a printer, the QR rectangle and "OK". The box only
// shows and reports; LayoutGrid decides what its presses do.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <functional>

#include "driver/params/layout_editor.h"

namespace quon {

class CtrlInout final : public QFrame {
public:
    // `index`: the box's place in the grid, counted from 0.
    explicit CtrlInout(int index, QWidget* parent = nullptr);

    // The box number: its index + 1.
    int cIndex() const { return cIndex_; }

    // Shows a box's data (title, texts, "x", picture, QR fields).
    void setDisplay(const BoxDisplay& shown);
    // What its text boxes hold now.
    BoxTexts texts() const;

    // Collapsed, only the title line shows.
    void setExpanded(bool expanded);
    bool expanded() const { return expanded_; }

    // The title was clicked.
    std::function<void()> Click;
    // "OK", "x" and ">" were pressed.
    std::function<void()> okPressed;
    std::function<void()> clearPressed;
    std::function<void()> choosePressed;

    // The controls, by the names the system gives them.
    QLabel* lblName() const { return lblName_; }
    QLabel* lblCancel() const { return lblCancel_; }
    // 0 the source, 1 the output, 2 the background picture.
    QLineEdit* txtName(int i) const { return txtName_.at(static_cast<std::size_t>(i)); }
    QPushButton* Command1() const { return Command1_; }
    QLineEdit* txtPx() const { return txtPx_; }
    QLineEdit* txtPy() const { return txtPy_; }
    QLineEdit* txtW() const { return txtW_; }
    QLineEdit* txtH() const { return txtH_; }
    QPushButton* cmdSave() const { return cmdSave_; }
    QLabel* imgPrint() const { return imgPrint_; }
    QLabel* imgPort() const { return imgPort_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* qrField(const char* name, const char* text);
    bool takeDrop(QLineEdit* edit, QEvent* event);

    int cIndex_;
    bool expanded_ = true;
    QLabel* lblName_;
    QLabel* lblCancel_;
    QLabel* imgPrint_;
    QLabel* imgPort_;
    QWidget* body_;
    std::array<QLineEdit*, 3> txtName_{};
    QPushButton* Command1_;
    QWidget* qrFields_;
    QLineEdit* txtPx_;
    QLineEdit* txtPy_;
    QLineEdit* txtW_;
    QLineEdit* txtH_;
    QPushButton* cmdSave_;
};

}  // namespace quon
