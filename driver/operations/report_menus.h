#pragma once
// The main window's entries for reports, checks, information, backup and
// history, wired to the core operations.

namespace quon {

class FrmDrv;
class MainWindowController;
struct AppEnvironment;

// Wires the entries into the window; what they use lives as long as it.
void wireReportMenus(FrmDrv& window, MainWindowController& controller, const AppEnvironment& env);

}  // namespace quon
