#pragma once
// frmservice: the small window at the bottom-right corner with Start and Stop
// and the status line, its tray icon and menu, and the menu entry that opens
// the parameters window. It hides itself 10 seconds after it shows and lives
// in the tray; closing it ends the program.

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>

#include "updater/upload_cycle_port.h"

class QDialog;

namespace quon::updater {

class FrmService final : public QMainWindow {
public:
    // Makes the parameters window, owned by the caller of `exec`.
    using OptionsFactory = std::function<std::unique_ptr<QDialog>(QWidget* parent)>;

    FrmService(IUploadCycle& cycle, OptionsFactory makeOptions);

    // The program's start: the corner, the start text, the tray icon, Start
    // pressed when the settings ask for it, shown, hiding 10 seconds later.
    void startUp(bool autoStart);

    void cmdStartClick();
    void cmdStopClick();
    void mnuClick();
    void showFromTray();  // Ashow
    void hideToTray();    // Ahide
    // trayTimer fired: the window hides until asked for again.
    void trayTimerTick();
    // svrTimer fired: one pass of the cycle.
    void svrTimerTick();

    QLabel* lblstat() const { return lblstat_; }
    QPushButton* cmdStart() const { return cmdStart_; }
    QPushButton* cmdStop() const { return cmdStop_; }
    QTimer* svrTimer() { return &svrTimer_; }
    QTimer* trayTimer() { return &trayTimer_; }
    QMenu* sysMenu() const { return sysMenu_; }
    QAction* mnu() const { return mnu_; }
    QSystemTrayIcon* tray() { return &tray_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IUploadCycle& cycle_;
    OptionsFactory makeOptions_;
    QLabel* lblstat_;
    QPushButton* cmdStart_;
    QPushButton* cmdStop_;
    QAction* mnu_;
    QMenu* sysMenu_;
    QTimer svrTimer_;
    QTimer trayTimer_;
    QSystemTrayIcon tray_;
};

// The current date and time as the status line shows it.
QString nowText();

}  // namespace quon::updater
