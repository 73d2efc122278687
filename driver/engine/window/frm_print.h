#pragma once
// The signing status window: it runs the engine on its two timers and shows
// the stage of the current job, the last error and the exit button. It lives
// in the tray while it works.

#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <vector>

#include "driver/config/main_window_view.h"
#include "driver/engine/jobs/signing_engine.h"
#include "driver/engine/jobs/status_view.h"

namespace quon {

class FrmPrint final : public QWidget, public IStatusView, public ISigningWindow {
public:
    FrmPrint(DriverState& drv, const StartupFlags& flags, IMainWindowView& mainWindow);
    ~FrmPrint() override;

    // The engine is made once the window exists (it is the engine's view).
    void attach(SigningEngine& engine) { engine_ = &engine; }
    // What unloading with EndOnExit_ does: end the program.
    std::function<void()> endProgram;
    // Command mode: the document of the command line (run when activated).
    std::function<void()> runCommandDocument;

    // ISigningWindow
    bool loaded() const override { return loaded_; }
    void load(bool useSpooler, const std::string& captionUtf8, bool minimized, bool invisible) override;
    void unload() override;
    void setEndOnExit(bool endOnExit) override { EndOnExit_ = endOnExit; }

    // IStatusView
    void setStage(const std::string& utf8) override;
    void setStageVisible(bool visible) override;
    void showErrors(const std::string& errL1, const std::string& errL2) override;
    void hideErrors() override;
    void setExitPicture(int picture) override;
    void setExitEnabled(bool enabled) override;
    void setDeviceNotice(const std::string& utf8) override;
    void repaint() override;

    // The exit button (and the tray menu's stop item).
    void cmDexit_Click();
    // Asked before the exit button stops signing (the login, while passwords
    // are set); false keeps the window and its work.
    std::function<bool()> mayStop;
    // The right mouse button pressed on the window's surface.
    std::function<void()> serviceCodePrompt;

    // Where the window keeps its files: its special drawing in the program
    // folder, its last position (frmPrint.pos) in the current folder.
    void useFolders(std::filesystem::path appFolder, std::filesystem::path currentFolder);
    // The special drawing of this window (frmprint.fmp): saved as the window
    // is now, or deleted. Failures are logged, never shown.
    void saveSpecialDrawing();
    void deleteSpecialDrawing();
    // The options took the minimise box away; every later caption or
    // activation takes it away again.
    bool noMinimizeStatus() const { return NoMinimizeStatus; }

    bool UseSpooler = true;
    bool EndOnExit_ = false;

    QLabel* LBLStat() const { return stage_; }
    QLabel* ErrL1() const { return err1_; }
    QLabel* ErrL2() const { return err2_; }
    QLabel* DeviceNotice() const { return notice_; }
    QSystemTrayIcon* trayIcon() const { return tray_; }
    int exitPicture() const { return exitPicture_; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void placeBottomRight();
    void activated();
    // The window options (frm_print_options.cpp).
    void applyOptions();
    void moveToTwips(int left, int top);
    // Placed in the corner before its frame was known: the corner again, frame counted.
    void framed();
    void saveLastPosition();
    // The special drawing's control order: LBLStat, ErrL1, ErrL2, cmDexit.
    std::vector<QWidget*> drawingControls() const;

    DriverState& drv_;
    const StartupFlags& flags_;
    IMainWindowView& main_;
    SigningEngine* engine_ = nullptr;
    QLabel* stage_;
    QLabel* err1_;
    QLabel* err2_;
    QLabel* notice_;  // below the rest, shown only while the emulated device signs
    QToolButton* exit_;
    QTimer timer1_;  // pick-up, 150 ms
    QTimer timer_;   // jobs, 300 ms
    QSystemTrayIcon* tray_;
    QMenu* pop_;
    QAction* show_;
    QAction* hide_;
    QAction* stop_;
    int exitPicture_ = 1;
    bool loaded_ = false;
    Qt::WindowFlags designFlags_;  // the boxes the window has without options
    bool NoMinimizeStatus = false;
    bool cornerBeforeFrame_ = false;
    bool noticeShown_ = false;
    std::filesystem::path appFolder_;
    std::filesystem::path currentFolder_;  // empty: the process's current folder
};

}  // namespace quon
