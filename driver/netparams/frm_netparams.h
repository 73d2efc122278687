#pragma once
// The window that programs the device's Ethernet port (frmNetparams): IP
// address, net mask, gateway and DNS server, sent to the device in one
// command by "Set". A small fixed tool window beside the main window; its
// work is in NetparamsEditor.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "driver/netparams/netparams_editor.h"

namespace quon {

class FrmNetparams final : public QWidget {
public:
    explicit FrmNetparams(NetparamsDeps deps, QWidget* parent = nullptr);

    // The controls, by the names the system gives them.
    QLabel* heading() const { return heading_; }
    QLineEdit* txtIP() const { return txtIP_; }
    QLineEdit* txtNET() const { return txtNET_; }
    QLineEdit* txtGATE() const { return txtGATE_; }
    QLineEdit* txtDNS() const { return txtDNS_; }
    QPushButton* Command1() const { return command1_; }
    QLineEdit* edit(NetBox box) const;
    QLabel* captionOf(NetBox box) const;

    const NetparamsEditor& editor() const { return editor_; }

    // "Set", callable from tests.
    void setClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged(NetBox box, const QString& text);
    void entered(NetBox box);
    NetBox boxOf(QObject* edit) const;

    NetparamsEditor editor_;
    QLabel* heading_;
    QLineEdit* txtIP_;
    QLineEdit* txtNET_;
    QLineEdit* txtGATE_;
    QLineEdit* txtDNS_;
    QLabel* captions_[kNetBoxCount];
    QPushButton* command1_;
};

// Opens the window without blocking, its top-left corner at the top-right
// corner of `mainWindow` (which owns it). While one is open, that one is
// brought forward with its texts. It deletes itself when closed.
FrmNetparams* openNetparamsWindow(NetparamsDeps deps, QWidget* mainWindow);

}  // namespace quon
