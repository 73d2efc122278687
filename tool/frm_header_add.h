#pragma once
// The pre-print texts window (FrmHeaderAdd, headed "Προγραμματισμός Λεκτικών
// Προτύπωσης Παραστατικών"): the general text or a device's text chosen from
// its menu, edited, saved and deleted. Its work is in PrePrintTexts; the
// window shows it.

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>

#include "tool/pre_print_texts.h"
#include "tool/tool_window.h"

namespace quon::tool {

class FrmHeaderAdd final : public ToolWindow {
public:
    explicit FrmHeaderAdd(PrePrintDeps deps, QWidget* parent = nullptr);

    // The controls, by the names the system gives them.
    QPlainTextEdit* HeaderAdd() const { return headerAdd_; }
    QLabel* Label1() const { return label1_; }
    QLabel* heading() const { return heading_; }
    QMenuBar* menu() const { return menu_; }
    QAction* headaddgeneral() const { return headaddgeneral_; }
    QAction* headaddserial() const { return headaddserial_; }
    QToolButton* save() const { return save_; }
    QToolButton* CmdDel() const { return cmdDel_; }

    const PrePrintTexts& texts() const { return texts_; }

    // The exit button and Esc offer to save unsaved edits; the close box
    // closes without asking.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The editor's text as the work keeps it: "\n" between lines.
    std::string editorText() const;
    void showText();

    PrePrintTexts texts_;
    bool settingText_ = false;
    bool byCloseBox_ = false;
    QPlainTextEdit* headerAdd_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* heading_ = nullptr;
    QMenuBar* menu_ = nullptr;
    QAction* headaddgeneral_ = nullptr;
    QAction* headaddserial_ = nullptr;
    QToolButton* save_ = nullptr;
    QToolButton* cmdDel_ = nullptr;
};

}  // namespace quon::tool
