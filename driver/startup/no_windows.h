#pragma once
// What a command line run without a display shows in place of its windows:
// nothing. The main window's logic, the signing engine and command mode talk
// to these as to their windows; no widget is made, and the result files, the
// printouts and the history are the same as with the windows.

#include "driver/command/command_mode.h"
#include "driver/config/main_window_view.h"
#include "driver/engine/jobs/status_view.h"

namespace quon {

class NoMainWindow final : public IMainWindowView {
public:
    void setStatBox(const std::string&) override {}
    void setStatDll(const std::string&) override {}
    void setMenuEnabled(MenuItem, bool) override {}
    void setMenuVisible(MenuItem, bool) override {}
    void setMenuChecked(MenuItem, bool) override {}
    bool menuChecked(MenuItem) const override { return false; }
    void minimize() override {}
    void setMenuCaption(MenuItem, const std::string&) override {}
    void setCaption(const std::string&) override {}
    void repaint() override {}
    void pointSignatureBrowser(const std::filesystem::path&) override {}
    void addTrayIcon() override {}
    void removeTrayIcon() override {}
    void hideToTray() override {}
    void showNormal() override {}
    void popupTrayMenu() override {}
    void removeCloseBox() override {}
    void setOnTop(bool) override {}
    void removeMinBox() override {}
};

class NoCommandWindow final : public ICommandStatus {
public:
    void show() override {}
    void setText(const std::string&) override {}
};

// The three together, for a windowless command line.
struct NoWindows {
    NoMainWindow main;
    NoStatusView status;
    NoCommandWindow command;
};

}  // namespace quon
