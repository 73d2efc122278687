#pragma once
// The main window of QuonDriver: device and driver status, the menus, the
// tray icon and the signature-file browser. It shows the state of
// MainWindowController and hands it every event.

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "driver/startup/main_window_controller.h"

namespace quon {

class FrmDrv final : public QMainWindow, public IMainWindowView {
public:
    FrmDrv();
    ~FrmDrv() override;

    // Called once the controller exists (it needs this window as its view).
    void attach(MainWindowController& controller);

    // Marks a menu item as working: it is enabled whenever the start-up logic
    // enables it. Items not wired stay disabled.
    void wire(MenuItem item, std::function<void()> action);
    // What a double click on a signature file does ("_a.txt", "_b.txt", ...).
    void setSignatureFileOpener(std::function<void(const QString& path)> open) { openSignatureFile_ = std::move(open); }

    // "Έξοδος": the signing window and this window unload and the program
    // ends, whatever runs. The close box only unloads this window: a running
    // signing window goes on and ends the program when it unloads.
    void exitProgram(const std::string& reason);
    // What ending the program does (the tests watch it).
    std::function<void()> endProgram;

    // IMainWindowView
    void setStatBox(const std::string& utf8) override;
    void setStatDll(const std::string& utf8) override;
    void setMenuEnabled(MenuItem item, bool enabled) override;
    void setMenuVisible(MenuItem item, bool visible) override;
    void setMenuChecked(MenuItem item, bool checked) override;
    bool menuChecked(MenuItem item) const override;
    void minimize() override;
    void setMenuCaption(MenuItem item, const std::string& utf8) override;
    void setCaption(const std::string& utf8) override;
    void repaint() override;
    void pointSignatureBrowser(const std::filesystem::path& folder) override;
    void addTrayIcon() override;
    void removeTrayIcon() override;
    void hideToTray() override;
    void showNormal() override;
    void popupTrayMenu() override;
    void removeCloseBox() override;
    void setOnTop(bool on) override;
    void removeMinBox() override;

    // For tests and the tray: the widgets by their historical names.
    QLabel* StatBox() const { return statBox_; }
    QLabel* StatDll() const { return statDll_; }
    QAction* action(MenuItem item) const;
    QSystemTrayIcon* trayIcon() const { return tray_; }
    QListWidget* fileList() const { return fileList_; }
    QListWidget* folderList() const { return folderList_; }
    QLabel* fileListHeader() const { return fileHeader_; }
    QLabel* logo() const { return logo_; }
    QString currentFolder() const { return currentFolder_; }
    // The header click: refresh the file list and select the last entries.
    void refreshFileList();

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildBrowser(QWidget* parent);
    void showFolder(const QString& folder);
    void applyEnabled(MenuItem item);

    MainWindowController* controller_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* statBox_ = nullptr;
    QLabel* statDll_ = nullptr;
    QComboBox* drives_ = nullptr;
    QListWidget* folderList_ = nullptr;
    QLabel* fileHeader_ = nullptr;
    QListWidget* fileList_ = nullptr;
    QString currentFolder_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    std::map<MenuItem, QAction*> actions_;
    std::set<MenuItem> wired_;
    std::map<MenuItem, bool> requested_;
    std::map<MenuItem, bool> checked_;  // the marks as the program set them
    std::function<void(const QString&)> openSignatureFile_;
    bool ignoreNextActivation_ = false;
    bool unloaded_ = false;
    bool exiting_ = false;
};

}  // namespace quon
