#pragma once
// What the main window's logic asks of the window that shows it. The Qt
// window implements it; the logic never touches a widget.

#include <filesystem>
#include <string>

#include "driver/config/menu_items.h"

namespace quon {

class IMainWindowView {
public:
    virtual ~IMainWindowView() = default;
    virtual void setStatBox(const std::string& utf8) = 0;
    virtual void setStatDll(const std::string& utf8) = 0;
    virtual void setMenuEnabled(MenuItem item, bool enabled) = 0;
    virtual void setMenuVisible(MenuItem item, bool visible) = 0;
    virtual void setMenuChecked(MenuItem item, bool checked) = 0;
    virtual bool menuChecked(MenuItem item) const = 0;
    virtual void minimize() = 0;
    virtual void setMenuCaption(MenuItem item, const std::string& utf8) = 0;
    virtual void setCaption(const std::string& utf8) = 0;
    // Lets the window paint what changed before a blocking device call.
    virtual void repaint() = 0;
    virtual void pointSignatureBrowser(const std::filesystem::path& folder) = 0;
    virtual void addTrayIcon() = 0;
    virtual void removeTrayIcon() = 0;
    // Minimises the window into the tray (it is hidden, only the icon stays).
    virtual void hideToTray() = 0;
    virtual void showNormal() = 0;
    virtual void popupTrayMenu() = 0;
    // The window options (the window keeps no working close box, stays on
    // top, keeps no working minimise box).
    virtual void removeCloseBox() = 0;
    virtual void setOnTop(bool on) = 0;
    virtual void removeMinBox() = 0;
};

// The signing control the main window drives (start, stop, running).
class ISigningControl {
public:
    virtual ~ISigningControl() = default;
    virtual bool signingRunning() const = 0;
    virtual void StartSign_Click() = 0;
    virtual void EndSign_Click() = 0;
    // The engine ends with the main window (true) or stays (false).
    virtual void setEndOnExit(bool endOnExit) = 0;
    virtual void clearInactiveBox() = 0;
};

// The signing status window as the main window sees it.
class ISigningWindow {
public:
    virtual ~ISigningWindow() = default;
    virtual bool loaded() const = 0;
    // Loads and shows the window; with useSpooler its activation starts the
    // engine's timers.
    virtual void load(bool useSpooler, const std::string& captionUtf8, bool minimized, bool invisible) = 0;
    virtual void unload() = 0;
    virtual void setEndOnExit(bool endOnExit) = 0;
};

}  // namespace quon
