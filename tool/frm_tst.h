#pragma once
// The technicians' test window (FrmTst, "EAΦΔΣΣ  Test"): a bench for the
// device component. Each button calls one component operation with the
// window's values and shows the raw result in the box below; the work is in
// TechnicianTest. Unlike the other task windows it has no exit button, and
// Esc does not close it.

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

#include "tool/technician_test.h"
#include "tool/tool_window.h"

namespace quon::tool {

class FrmTst final : public ToolWindow {
public:
    // Reads Param.ini from the current folder as it loads (and tells a
    // failure); `drive` is the root of the file boxes' paths.
    FrmTst(TechnicianTestDeps deps, const std::filesystem::path& drive, QWidget* parent = nullptr);

    // The controls, by the names the system gives them.
    QListWidget* List1() const { return list1_; }
    QLineEdit* Text1() const { return text1_; }
    QLineEdit* Text2() const { return text2_; }
    QLineEdit* Text3() const { return text3_; }
    QPlainTextEdit* Text4() const { return text4_; }
    QCheckBox* Check1() const { return check1_; }
    QCheckBox* Check2() const { return check2_; }
    // Command1 ("' Z ' Report") to Command7 ("VerifySign").
    QPushButton* Command(int number) const { return commands_.at(static_cast<std::size_t>(number - 1)); }

    const TechnicianTest& test() const { return test_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TestCall call() const;
    void activated();

    TechnicianTest test_;
    QListWidget* list1_;
    QLineEdit* text1_;
    QLineEdit* text2_;
    QLineEdit* text3_;
    QPlainTextEdit* text4_;
    QCheckBox* check1_;
    QCheckBox* check2_;
    std::array<QPushButton*, 7> commands_{};
    bool activated_ = false;
};

}  // namespace quon::tool
