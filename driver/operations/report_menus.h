#pragma once
// The main window's entries for reports, checks, information, backup and
// history, wired to the core operations.

#include <filesystem>
#include <functional>
#include <string>

#include "driver/config/menu_items.h"
#include "driver/operations/operations_context.h"

class QWidget;

namespace quon {

// What the entries need of the main window; the window fills it, so the
// operations never reach up into the window's own code.
struct ReportMenusHost {
    QWidget* window = nullptr;  // owns the entries and parents their progress dialog
    std::function<void(MenuItem, std::function<void()>)> wire;
    std::function<std::filesystem::path()> selectedFolder;  // the signature-file list's folder
    std::function<std::string()> selectedFile;              // its selected file; empty: none
};

// Wires the entries into the window; what they use lives as long as it. The
// context's progress is the entries' own dialog.
void wireReportMenus(const ReportMenusHost& host, OperationsContext context);

}  // namespace quon
