#pragma once
// Progress of long work as a dialog over the main window. It appears only
// when the work lasts, and lets the window repaint while the work runs on
// the window's own thread.

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

#include "driver/operations/progress.h"

namespace quon {

class QtProgress final : public IProgress {
public:
    explicit QtProgress(QWidget* parent) : parent_(parent) {}
    ~QtProgress() override;

    void begin(const std::string& what, std::size_t steps) override;
    void advance(std::size_t done) override;
    void end() override;

    QProgressDialog* dialog() const { return dialog_; }

private:
    QPointer<QWidget> parent_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer sinceRepaint_;
};

// Puts text on the desktop's clipboard; false where there is no display.
bool putOnClipboard(const std::string& utf8);

}  // namespace quon
