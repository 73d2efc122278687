#pragma once
// The main window's backup and history entries: "Δημιουργία Αντιγράφων
// Ασφαλείας" and "Διαγραφή Ιστορικού Παραστατικών".

#include "driver/operations/operations_context.h"

namespace quon {

class BackupMenus {
public:
    explicit BackupMenus(OperationsContext& ctx) : ctx_(ctx) {}

    // Copies (never moves) the connected device's files into the backup folder.
    void Backup();
    // Asks, then deletes the connected device's history.
    void DeleteHistory();

private:
    OperationsContext& ctx_;
};

}  // namespace quon
