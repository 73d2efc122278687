/*
 * Runs the backup and the history-deletion actions on the shared operations context. Each first
 * checks that a serial number is known, and shows a box and stops when it is empty. Backup sets
 * status-line texts before and after the copy. DeleteHistory asks for confirmation, needs a usable
 * component, and then picks one of three boxes from the deletion's outcome.
 */
#include "driver/operations/backup_menus.h"

#include "common/device/box_folders.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/operations/history_cleanup.h"
#include "driver/operations/operation_texts.h"

namespace quon {

void BackupMenus::Backup() {
    // An empty serial number means no device is known; no status text is set in that case.
    if (ctx_.drv.SerialNumber_.empty()) {
        showMessage(ctx_, texts::kNoDeviceConnected, MsgIcon::Warning);
        return;
    }
    setStatDll(ctx_, texts::kBackupStarts);
    // kBackupEnds is set as soon as this call returns, with no check of what the copy achieved.
    CreateBackUpFilesRt(backupDeps(ctx_), false, false, ctx_.drv.BackupPath_, ctx_.drv.SerialNumber_);
    setStatDll(ctx_, texts::kBackupEnds);
}

void BackupMenus::DeleteHistory() {
    const std::string& serial = ctx_.drv.SerialNumber_;
    if (serial.empty()) {
        showMessage(ctx_, texts::kMechanismNotOnLine, MsgIcon::Error);
        return;
    }
    Question question{texts::kDeleteSure, MsgIcon::Question, titleOf(ctx_), Answer::Cancel};
    // Any answer other than Ok, Cancel included, ends the action without a box.
    if (ctx_.prompter.question(question) != Answer::Ok) return;
    IBox* box = usableBox(ctx_);
    if (!box) return;

    const HistoryDeletion result = deleteHistory(boxFoldersOf(box, ctx_.currentFolder).history, serial, ctx_.progress,
                                                 ftpCopyRegisterFolder(ctx_.appFolder));
    // Failure is tested before the count, so a failed deletion is reported even when documents
    // were found; zero documents with no failure is the nothing-found case.
    if (!result.ok()) {
        showMessage(ctx_, texts::kHistoryDeleteProblem, MsgIcon::Error);
    } else if (result.documents == 0) {
        showMessage(ctx_, texts::kNoHistoryFound, MsgIcon::Information);
    } else {
        showMessage(ctx_, texts::kHistoryDeleted, MsgIcon::Information);
    }
}

}  // namespace quon
