/*
 * Runs each command-mode operation other than the document one against the device and builds the
 * text the caller reads as its result. runDeviceOperation wraps the line's items and the
 * dependencies in an Operation. Its run sets the port and the suppress and DOS flags from items 0,
 * 2 and 3, then hands over to the operation's case. Each case shows the status window when asked,
 * calls the device through box(), and turns the code and reply into a result through answer and
 * line2. The Z report and the backup add a question, history deletion and error messages.
 */
#include "driver/command/command_line_ops.h"

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/box_settings.h"
#include "common/device/result_codes.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/settings/cls_prop.h"
#include "common/text_file.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/greek/greek437g.h"
#include "driver/operations/backup.h"
#include "driver/operations/history_cleanup.h"
#include "driver/operations/operation_texts.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr std::int16_t kCancelledByUser = 97;

constexpr const char* kCancelled = "Ενέργεια Ακυρώθηκε απο τον Χρήστη";
// The same code where nobody could be asked (no screen): the day stays open,
// and the answer does not claim a user cancelled it.
constexpr const char* kNobodyToAsk =
    "Ενέργεια Ακυρώθηκε: δεν υπάρχει οθόνη για την ερώτηση· το 'Ζ' δεν εκτελέστηκε (τρόπος 0 ή 1 χωρίς ερώτηση)";
constexpr const char* kDeletingHistory = "Διαγραφή Αρχείων Ιστορικού ";
constexpr const char* kSignatureRight = "Υπογραφή Αρχείου Σωστή !";
constexpr const char* kSignatureWrong = "Προσοχή !!! Υπογραφή Αρχείου Λανθασμένη !";
constexpr const char* kBackupProblemA = "Πρόβλημα στην Δημιουργία Αντιγραφων Ασφαλείας 'a' , 'b' ,'c' !";
constexpr const char* kBackupProblemB = "Πρόβλημα στην Δημιουργία Αντιγραφων Ασφαλείας Ιστορικού ";

// The flags every operation reads: items 2, 3 and 4.
struct Flags {
    bool suppress = false;
    bool dos = false;
    bool show = false;
};

class Operation {
public:
    // Keeps references to the items and the dependencies, so it must not outlive the call that
    // made it, as in runDeviceOperation.
    Operation(CommandOp op, const CommandItems& items, CommandModeDeps& deps) : op_(op), items_(items), d_(deps) {}

    CommandAnswer run();

private:
    IBox& box();
    void showStatus(bool show);
    // Line 2 in DOS Greek when the DOS flag is on and `when` holds.
    std::string line2(const std::string& text, bool when) const {
        return flags_.dos && when ? winToDosGreek(text) : text;
    }
    CommandAnswer answer(long code, const std::string& text) const { return {commandResultContent(code, text), {}}; }
    CommandAnswer makeZReport();
    CommandAnswer createBackupFiles();
    CommandAnswer sendCommand();

    CommandOp op_;
    const CommandItems& items_;
    CommandModeDeps& d_;
    Flags flags_;
};

IBox& Operation::box() {
    // A missing box factory or a null box both stop the operation with kNoComponent.
    IBox* box = d_.box ? d_.box() : nullptr;
    if (!box) throw CommandFailure(failure::kNoComponent, texts::kComponentUnusable);
    return *box;
}

void Operation::showStatus(bool show) {
    if (show) d_.status.show();
    // The status text is set even when the window stays hidden.
    d_.status.setText(std::string(commandOperation(op_).statusText));
}

CommandAnswer Operation::run() {
    d_.drv.setPort(items_.text(0));
    flags_.suppress = items_.truth(2);
    flags_.dos = items_.truth(3);
    d_.drv.SupressError_ = flags_.suppress;
    d_.drv.Dos_ = flags_.dos;
    // The Z report returns before item 4 is read as a truth value, because for it item 4 is a
    // mode, not a flag.
    if (op_ == CommandOp::MakeZReport) return makeZReport();
    flags_.show = items_.truth(4);

    std::int16_t err = 0;
    std::string reply;
    switch (op_) {
        case CommandOp::CheckBoxSystem: {
            const std::string range = items_.has(5) ? items_.text(5) : std::string();
            showStatus(flags_.show);
            box().CheckBoxSystem(d_.drv.Port(), err, reply, flags_.suppress, range);
            return answer(err, line2(reply, true));
        }
        case CommandOp::ReSendSignFiles:
            showStatus(flags_.show);
            box().ReSendSignFiles(d_.drv.Port(), err, reply, flags_.suppress, "");
            return answer(err, line2(reply, err != 0));
        case CommandOp::GetDllPath: {
            showStatus(flags_.show);
            const BoxFolders folders = boxFoldersOf(&box(), d_.currentFolder);
            return answer(0, folders.dllDir + std::string(kCrLf) + folders.boxFiles);
        }
        case CommandOp::SendCommand2:
        case CommandOp::SendCommand: return sendCommand();
        case CommandOp::VerifySign: {
            const std::string& file = items_.text(5);
            showStatus(flags_.show);
            bool ok = false;
            box().VerifySign(file, ok);
            return ok ? answer(0, line2(utf8ToWin1253(kSignatureRight), true))
                      : answer(kInvalidSignature, line2(utf8ToWin1253(kSignatureWrong), true));
        }
        case CommandOp::GetVersionInfo:
            showStatus(flags_.show);
            box().GetVersionInfo(d_.drv.Port(), err, reply, flags_.suppress, "");
            return answer(err, line2(reply, err != 0));
        case CommandOp::CreateBackupFiles: return createBackupFiles();
        case CommandOp::MakeZReport:
        case CommandOp::Document: break;
    }
    // Only Document reaches this throw, since MakeZReport returned earlier.
    throw CommandFailure(failure::kUnexpected, "Άγνωστη λειτουργία γραμμής εντολών");
}

CommandAnswer Operation::sendCommand() {
    const std::string command = deviceText(items_.text(5));
    CommandAnswer result;
    // Only SendCommand2 names its own answer file, taken from item 1; SendCommand leaves
    // directPath empty.
    if (op_ == CommandOp::SendCommand2) result.directPath = sendCommand2Path(items_, d_.currentFolder);
    showStatus(flags_.show);
    std::int16_t err = 0;
    std::string reply;
    box().SendCommand_(d_.drv.Port(), command, err, reply, flags_.suppress, "");
    result.content = commandResultContent(err, line2(reply, err != 0));
    return result;
}

CommandAnswer Operation::makeZReport() {
    const std::string& mode = items_.text(4);
    // Mode "1" shows the status window, "2" asks before the Z, and "3" does both; any other text
    // does neither.
    const bool show = mode == "1" || mode == "3";
    const bool ask = mode == "2" || mode == "3";
    // Item 5 is read before the Z: once the day is closed, a bad item must not
    // turn its answer into an error that makes the caller run the Z again.
    bool deleteHistory = true;
    if (items_.has(5)) {
        const std::string& item = items_.text(5);
        // No item 5 means delete; an empty item or "e" means keep; anything else must be a truth
        // value, or the command fails before the Z.
        deleteHistory = item.empty() || item == "e" ? false : items_.truth(5);
    }
    showStatus(show);
    IBox& device = box();
    const std::string& port = d_.drv.Port();

    std::int16_t err = 0;
    std::string reply;
    if (ask) {
        // "Z/" is sent first only to read the field shown in the question. If it fails, its code
        // is returned and no Z is made.
        device.SendCommand_(port, "Z/", err, reply, flags_.suppress, "");
        if (err != 0) return answer(err, line2(reply, true));
        // Field 5 as the device sends it ("0001"), as the menu's Z shows it.
        const std::string today = win1253ToUtf8(replyField(reply, 5));
        Question q{std::string(texts::kZQuestion) + "\r" + texts::kZIssued + today + texts::kZSignatures,
                   MsgIcon::Question, texts::kZTitle, Answer::Cancel};
        // Cancel is the default answer. Any answer other than Ok returns 97, with a text that
        // tells whether anyone could be asked.
        if (d_.prompter.question(q) != Answer::Ok)
            return answer(kCancelledByUser, line2(utf8ToWin1253(d_.prompter.canAsk() ? kCancelled : kNobodyToAsk), true));
    }

    CopyTaxProperties(device, d_.prop);
    device.MakeZReport(port, err, reply, flags_.suppress, "");
    const fs::path history = boxFoldersOf(&device, d_.currentFolder).history;

    // History is deleted only after a successful Z, using field 3 of the "a/" reply, which is sent
    // with errors suppressed. The deletion's outcome is ignored, and the answer stays the Z's own.
    if (deleteHistory && err == 0) {
        std::int16_t statusErr = 0;
        std::string status;
        device.SendCommand_(port, "a/", statusErr, status, true, "");
        if (statusErr == 0) {
            d_.status.setText(kDeletingHistory);
            (void)deleteHistoryAfterZ(history, replyField(status, 3), nullptr, ftpCopyRegisterFolder(d_.appFolder));
        }
    }
    return answer(err, line2(reply, err != 0));
}

CommandAnswer Operation::createBackupFiles() {
    const bool move = items_.truth(5);
    const std::string folder = trim(items_.text(6));
    showStatus(flags_.show);
    IBox& device = box();

    std::int16_t err = 0;
    std::string reply;
    // The "a/" reply supplies the serial number (field 3), which is stored in the driver with the
    // backup folder before the backup runs.
    device.SendCommand_(d_.drv.Port(), "a/", err, reply, true, "");
    if (err != 0) {
        if (!flags_.suppress) d_.prompter.message({win1253ToUtf8(reply), MsgIcon::Error, texts::kDeviceMessageTitle});
        return answer(err, line2(reply, true));
    }
    d_.drv.SerialNumber_ = replyField(reply, 3);
    d_.drv.BackupPath_ = folder;

    if (!d_.backup)
        throw CommandFailure(failure::kUnexpected, "Η δημιουργία αντιγράφων ασφαλείας δεν είναι συνδεδεμένη");
    // A caller names a folder that is there: one that is not (a backup disk
    // not mounted) is told, never made where nobody will look for it.
    BatchBackup outcome;
    std::error_code ec;
    // An empty folder skips this check and goes to the backup hook as it is.
    if (!folder.empty() && !std::filesystem::is_directory(fileSystemName(folder), ec)) {
        const std::string text = utf8ToWin1253(texts::kNoSuchBackupFolder + fileSystemName(folder));
        // Both halves report kBackupNoSuchFolder with the same text, and the backup hook is not
        // called.
        outcome = {kBackupNoSuchFolder, text, kBackupNoSuchFolder, text};
    } else {
        outcome = d_.backup(move, folder);
    }
    if (!flags_.suppress) {
        if (outcome.codeA != 0)
            d_.prompter.message({std::string(kBackupProblemA) + "\r" + std::to_string(outcome.codeA) + "\r" +
                                     win1253ToUtf8(outcome.textA),
                                 MsgIcon::Error, texts::kDriverTitle});
        if (outcome.codeB != 0)
            d_.prompter.message({std::string(kBackupProblemB) + "\r" + std::to_string(outcome.codeB) + "\r" +
                                     win1253ToUtf8(outcome.textB),
                                 MsgIcon::Error, texts::kDriverTitle});
    }
    // Its own layout: "A,B" as plain numbers, then "text A,text B".
    const std::string crlf(kCrLf);
    // For example, codes 0 and 3 with texts "" and "x" give "0,3", CRLF, ",x", CRLF.
    return {std::to_string(outcome.codeA) + "," + std::to_string(outcome.codeB) + crlf +
                line2(outcome.textA + "," + outcome.textB, true) + crlf,
            {}};
}

}  // namespace

std::string commandResultContent(long code, const std::string& text) {
    const std::string crlf(kCrLf);
    return printNumber(code) + crlf + text + crlf;
}

fs::path sendCommand2Path(const CommandItems& items, const fs::path& currentFolder) {
    const std::string& word = items.text(1);
    const std::size_t bar = word.find('|');
    // The part after '|' is joined straight onto "SendComm.Out", so it needs its own trailing '/':
    // "COM1|out/" gives currentFolder/out/SendComm.Out, and an item with no '|' gives
    // currentFolder/SendComm.Out.
    const fs::path path = (bar == std::string::npos ? std::string() : word.substr(bar + 1)) + "SendComm.Out";
    return path.is_relative() ? currentFolder / path : path;
}

CommandAnswer runDeviceOperation(CommandOp op, const CommandItems& items, CommandModeDeps& deps) {
    return Operation(op, items, deps).run();
}

}  // namespace quon
