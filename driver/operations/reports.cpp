/*
 * Runs the device reports offered from the main window; each one first checks that the device is
 * on line and has a usable box, then talks to it through sendCommand or the box's own calls. The Z
 * report shows field 5 of the "Z/" answer in a confirmation and reads the serial number. It then
 * closes the day and, when set up, runs the backup. Only after that does it delete the history,
 * and only if that history was archived. The two X reports print over all signatures or over a
 * typed range. The fiscal memory report is handed to a separate program, and re-sending signatures
 * is left wholly to the box.
 */
#include "driver/operations/reports.h"

#include <cctype>
#include <cstdlib>

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/box_settings.h"
#include "common/number_text.h"
#include "common/settings/cls_prop.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/operations/history_cleanup.h"
#include "driver/operations/operation_texts.h"

namespace quon {

// Accepts only text that, once trimmed, starts with a digit, sign or point, holds no x, X, n or N,
// and is read by strtod to its very end. For example " 1.5e3 " gives 1500 and "-inf" fails on its
// 'n'. value is written only on success.
bool isNumeric(const std::string& text, double* value) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(t[0]);
    // strtod also reads "inf", "nan" and hexadecimal, which are not numbers here.
    if (!std::isdigit(first) && first != '+' && first != '-' && first != '.') return false;
    if (t.find_first_of("xXnN") != std::string::npos) return false;
    char* end = nullptr;
    const double parsed = std::strtod(t.c_str(), &end);
    // A character left unread makes the whole text non-numeric, so "12 34" fails even though
    // strtod reads 12.
    if (end != t.c_str() + t.size()) return false;
    if (value) *value = parsed;
    return true;
}

void Reports::ZReport() {
    if (!requireOnLine(ctx_)) return;
    IBox* box = usableBox(ctx_);
    if (!box) return;
    // The history folder is found before the day is closed and is used for the deletion at the
    // end.
    const std::filesystem::path historyFolder = boxFoldersOf(box, ctx_.currentFolder).history;

    std::string reply;
    if (sendCommand(ctx_, *box, "Z/", false, reply) != 0) return;  // the component has shown why
    // The device answers in Windows-1253, so the field is converted to UTF-8 before it goes into
    // the question.
    const std::string issued = win1253ToUtf8(replyField(reply, 5));
    Question question{std::string(texts::kZQuestion) + "\r" + texts::kZIssued + issued + texts::kZSignatures,
                      MsgIcon::Warning, texts::kZTitle, Answer::Cancel};
    // Any answer other than Ok ends the report before the device is told to close the day.
    if (ctx_.prompter.question(question) != Answer::Ok) return;

    if (sendCommand(ctx_, *box, "a/", false, reply) != 0) return;
    // The serial number is read before the day is closed and is passed to the history deletion
    // below.
    const std::string serial = replyField(reply, 3);

    CopyTaxProperties(*box, ctx_.prop);
    std::int16_t err = 0;
    box->MakeZReport(ctx_.drv.Port(), err, reply, false, "");
    if (err != 0) return;  // the history stays unless the day was closed

    // With no backup set up (an empty path, or BackupCreateWZ_ off), the history counts as
    // archived and is deleted. With a backup, it is deleted only when the backup ran and its
    // history step returned code 0.
    bool historyArchived = true;
    if (!ctx_.drv.BackupPath_.empty() && ctx_.drv.BackupCreateWZ_) {
        setStatDll(ctx_, texts::kBackupStarts);
        // SerialNumber_ is refreshed from field 3 of a new "a/" answer only when that call
        // succeeds and the field is non-empty; otherwise the stored value names the backup.
        if (sendCommand(ctx_, *box, "a/", false, reply) == 0 && !replyField(reply, 3).empty())
            ctx_.drv.SerialNumber_ = replyField(reply, 3);
        BackupOutcome backup = CreateBackUpFilesRt(backupDeps(ctx_), false, ctx_.drv.BackupCreateDel_,
                                                   ctx_.drv.BackupPath_, ctx_.drv.SerialNumber_);
        historyArchived = backup.ran && backup.history.code == 0;
        setStatDll(ctx_, texts::kBackupEnds);
    }

    // A history that was to be archived and could not be (its box has said
    // so) is kept for the next backup rather than lost.
    if (!historyArchived) return;
    // A failed deletion is only reported; the day has already been closed.
    if (!deleteHistoryAfterZ(historyFolder, serial, ctx_.progress, ftpCopyRegisterFolder(ctx_.appFolder)).ok())
        showMessage(ctx_, texts::kHistoryDeleteProblem, MsgIcon::Error);
}

void Reports::XReportAll() {
    if (!requireOnLine(ctx_)) return;
    IBox* box = usableBox(ctx_);
    if (!box) return;
    std::string reply;
    // As in ZReport, field 5 of the "Z/" answer is shown in the confirmation.
    if (sendCommand(ctx_, *box, "Z/", false, reply) != 0) return;
    Question question{std::string(texts::kXWillPrint) + win1253ToUtf8(replyField(reply, 5)) + texts::kXSignatures +
                          "\r" + texts::kXSure,
                      MsgIcon::Question, titleOf(ctx_), Answer::Cancel};
    if (ctx_.prompter.question(question) != Answer::Ok) return;
    sendCommand(ctx_, *box, "x/1/1/", false, reply);  // the device prints; its answer is not looked at
}

void Reports::XReportChosen() {
    if (!requireOnLine(ctx_)) return;
    IBox* box = usableBox(ctx_);
    if (!box) return;
    // Cancel gives an empty answer, which is not a number.
    double from = 0, to = 0;
    const std::string first = ctx_.prompter.input({texts::kXFromPrompt, texts::kXFromTitle, ""}).value_or("");
    std::string second;
    // The second prompt appears only when the first answer is a number. Both values must be at
    // most kXLimit: from 10 and to 2400 pass, while to 2401 fails.
    bool valid = isNumeric(first, &from);
    if (valid) {
        second = ctx_.prompter.input({texts::kXToPrompt, texts::kXToTitle, ""}).value_or("");
        valid = isNumeric(second, &to) && from <= kXLimit && to <= kXLimit;
    }
    if (!valid) {
        showMessage(ctx_, std::string(texts::kInputErrorTitle) + "\r" + texts::kInputError, MsgIcon::Error,
                    texts::kDriverTitle);
        return;
    }
    std::string reply;
    // The typed strings, not the parsed from and to, form the command, so answers 1 and 30 make
    // "X/1/30/".
    sendCommand(ctx_, *box, "X/" + first + "/" + second + "/", false, reply);  // sent as typed
}

void Reports::FiscalMemoryReport() {
    if (!requireOnLine(ctx_)) return;
    // OtherQuon is started from programFolder when it is set, otherwise from appFolder. It gets
    // "fmr" and the port and runs detached, so this returns without waiting for it.
    const auto& programs = ctx_.programFolder.empty() ? ctx_.appFolder : ctx_.programFolder;
    ctx_.runner.startDetached(programs / "OtherQuon", {"fmr", ctx_.drv.Port()});
}

void Reports::ReSendSignatures() {
    if (!requireOnLine(ctx_)) return;
    IBox* box = usableBox(ctx_);
    if (!box) return;
    std::int16_t err = 0;
    std::string reply;
    box->ReSendSignFiles(ctx_.drv.Port(), err, reply, false, "");  // the component reports the outcome
}

}  // namespace quon
