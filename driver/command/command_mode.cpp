#include "driver/command/command_mode.h"

#include <exception>
#include <optional>
#include <vector>

#include "common/codec.h"
#include "common/device/document_texts.h"
#include "common/log.h"
#include "common/number_text.h"
#include "common/text_file.h"
#include "driver/command/command_line.h"
#include "driver/command/command_line_ops.h"
#include "driver/config/startup_texts.h"
#include "driver/engine/jobs/answer_lock.h"
#include "driver/engine/jobs/execute_all_cmd.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr const char* kResultFile = "Result";
constexpr const char* kReprintOutFile = "RePrint.Out";
constexpr const char* kReprintStatus = "Επανεκτύπωση Παραστατικού";

// How an answer reaches the disk. Flushed: a caller that finds it after a
// power cut never repeats what the device already did. Unflushed: answers
// that only report (the component's folders, a signature check, the
// versions), which asking again gives at no cost.
enum class Flush { Yes, No };

Flush flushFor(CommandOp op) {
    const bool reportOnly = op == CommandOp::GetDllPath || op == CommandOp::VerifySign ||
                            op == CommandOp::GetVersionInfo;
    return reportOnly ? Flush::No : Flush::Yes;
}

void replaceOrFail(const fs::path& path, const std::string& content, Flush flush = Flush::Yes) {
    if (Status written = flush == Flush::Yes ? replaceFile(path, content) : replaceFileUnflushed(path, content);
        !written)
        throw CommandFailure(failure::kFileError, written.error());
}

// Only a regular file is a document: anything else is refused before it is
// touched (a FIFO would keep the driver waiting for a writer forever). A
// missing document goes on: the device component answers it in the result
// file.
void checkIsDocument(const fs::path& document) {
    std::error_code ec;
    const fs::file_status status = fs::status(document, ec);  // follows a link, opens nothing
    if (!fs::exists(status) || fs::is_regular_file(status)) return;
    throw CommandFailure(failure::kNotADocument,
                         notADocumentText(document.string(), fileKindText(status.type())) + ". Δεν υπογράφηκε τίποτα.");
}

// The copy a caller reads under the operation's own name.
void copyResult(const fs::path& from, const fs::path& to, Flush flush = Flush::Yes) {
    std::error_code ec;
    if (fs::equivalent(from, to, ec)) return;
    auto content = readFile(from);
    if (!content) throw CommandFailure(failure::kFileError, content.error());
    replaceOrFail(to, *content, flush);
}

// Why a run did nothing: the answer files were another caller's all the wait long.
std::string answerFilesBusyText(bool document, const fs::path& folder, const std::string& cause) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(AnswerFilesLock::callerWait()).count();
    return std::string(document ? "Δεν υπογράφηκε τίποτα" : "Δεν εκτελέστηκε τίποτα") +
           ": τα αρχεία απάντησης του φακέλου " + folder.string() +
           " τα χρησιμοποιεί άλλη εκτέλεση του οδηγού ή δεν κλειδώνονται (αναμονή έως " + std::to_string(seconds) +
           " δευτερόλεπτα: " + cause + "). Στείλτε το ξανά.";
}

class CommandRun {
public:
    explicit CommandRun(CommandModeDeps& deps) : d_(deps), line_(deps.flags.CommandLine) {}
    int run();

private:
    void operation(CommandOp op);
    void document();
    void failed(int number, const std::string& descriptionUtf8);
    // The files this run answers in, and the folder whose answer files it
    // shares with other callers.
    void answerIn(std::vector<fs::path> files, const fs::path& folder);
    // The folder's answer files are this run's until it ends, the failure
    // path's files included. Throws when they cannot be had: nothing is done.
    void lockAnswers(bool document);
    // A file another caller may be answered in: written only under the lock.
    bool isShared(const fs::path& file) const;

    CommandModeDeps& d_;
    const std::string& line_;
    // The operation's answer files, known as soon as the line is read, so the
    // failure path can replace them too.
    std::vector<fs::path> answerFiles_;
    std::string opFileName_;
    fs::path lockFolder_;
    std::optional<AnswerFilesLock> lock_;
    bool lockRefused_ = false;
    bool notPrinted_ = false;  // the document was answered, its printout failed
};

void CommandRun::answerIn(std::vector<fs::path> files, const fs::path& folder) {
    answerFiles_ = std::move(files);
    lockFolder_ = folder;
}

void CommandRun::lockAnswers(bool document) {
    if (lock_) return;
    const fs::path folder = lockFolder_.empty() ? d_.currentFolder : lockFolder_;
    auto lock = AnswerFilesLock::acquire(folder, std::chrono::milliseconds(0));
    if (!lock) {
        // Another caller's turn: said once, so a slow answer can be told from a stuck one.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(AnswerFilesLock::callerWait()).count();
        logLine("Τα αρχεία απάντησης του φακέλου " + folder.string() +
                " τα χρησιμοποιεί άλλη εκτέλεση του οδηγού: αναμονή έως " + std::to_string(seconds) + " δευτερόλεπτα");
        lock = AnswerFilesLock::acquire(folder, AnswerFilesLock::callerWait());
    }
    if (!lock) {
        lockRefused_ = true;
        throw CommandFailure(failure::kAnswerFilesBusy, answerFilesBusyText(document, folder, lock.error()));
    }
    lock_.emplace(std::move(lock).value());
}

bool CommandRun::isShared(const fs::path& file) const {
    const fs::path folder = lockFolder_.empty() ? d_.currentFolder : lockFolder_;
    return file.lexically_normal() == (folder / kResultFile).lexically_normal();
}

int CommandRun::run() {
    const CommandOp op = findOperation(line_);
    try {
        if (d_.copyRunInfo) d_.copyRunInfo();
        if (op == CommandOp::Document) document();
        else
            operation(op);
        return notPrinted_ ? kExitSignedNotPrinted : kExitAnswered;
    } catch (const CommandFailure& f) {
        failed(f.number, f.what());
    } catch (const std::exception& e) {
        failed(failure::kUnexpected, e.what());
    }
    return kExitFailed;
}

void CommandRun::operation(CommandOp op) {
    const CommandItems items(line_);
    opFileName_ = std::string(commandOperation(op).resultFile);
    if (op == CommandOp::SendCommand2) {
        const fs::path direct = sendCommand2Path(items, d_.currentFolder);
        answerIn({direct}, direct.parent_path());
    } else {
        answerIn({d_.currentFolder / kResultFile, d_.currentFolder / opFileName_}, d_.currentFolder);
    }
    lockAnswers(false);

    const CommandAnswer answer = runDeviceOperation(op, items, d_);
    const Flush flush = flushFor(op);
    if (!answer.directPath.empty()) {
        replaceOrFail(answer.directPath, answer.content, flush);
        return;
    }
    replaceOrFail(d_.currentFolder / kResultFile, answer.content, flush);
    copyResult(d_.currentFolder / kResultFile, d_.currentFolder / opFileName_, flush);
}

void CommandRun::document() {
    DocumentCommand doc;
    try {
        readDocumentCommand(line_, doc);
    } catch (const CommandFailure&) {
        opFileName_ = doc.outFile;
        answerIn({d_.currentFolder / kResultFile, d_.currentFolder / doc.outFile}, d_.currentFolder);
        throw;
    }
    DriverState& drv = d_.drv;
    drv.setPort(doc.port);
    drv.Dos_ = doc.dos;
    drv.Pri_ = doc.output;
    drv.SupressError_ = true;
    const fs::path result = d_.currentFolder / kResultFile;

    if (doc.reprint) {
        opFileName_ = kReprintOutFile;
        answerIn({result, d_.currentFolder / kReprintOutFile}, d_.currentFolder);
        lockAnswers(false);
        drv.SignStCh_ = doc.reprint->st;
        drv.SignEndCh_ = doc.reprint->en;
        if (doc.show) d_.status.show();
        d_.status.setText(kReprintStatus);
        std::error_code ec;
        fs::remove(result, ec);  // so an answer left by an earlier run is never taken for this one's
        std::string reference = doc.reprint->reference;
        if (d_.reprint) d_.reprint(reference);
        copyResult(result, d_.currentFolder / kReprintOutFile);
        return;
    }

    const fs::path written = commandResultPath(d_.currentFolder, doc.resultFilename);
    const fs::path outFile = d_.currentFolder / doc.outFile;
    opFileName_ = doc.outFile;
    answerIn({written, outFile}, d_.currentFolder);
    // From here to the copy of its answer, nobody else's answer can come
    // between: the removal of the last answer, the signing that writes the
    // new one, and its copy are this caller's alone.
    lockAnswers(true);
    if (doc.path.empty()) throw CommandFailure(failure::kMissingItem, "Δεν δόθηκε αρχείο παραστατικού");
    const fs::path document = fs::path(doc.path).is_relative() ? d_.currentFolder / doc.path : fs::path(doc.path);
    checkIsDocument(document);
    // The answer must have somewhere to go before anything is signed: a
    // caller told "failed" about a signed document would send it again.
    for (const fs::path& answer : {written, outFile})
        if (Status writable = checkResultFileWritable(answer); !writable)
            throw CommandFailure(failure::kFileError,
                                 "Δεν υπογράφηκε τίποτα: το αρχείο αποτελέσματος δεν μπορεί να γραφτεί: " +
                                     writable.error());
    drv.FileIn = doc.path;
    drv.ResultFilename_ = doc.resultFilename;
    drv.ResultFileError_.clear();
    drv.PrintFailure_.clear();
    std::error_code ec;
    fs::remove(written, ec);
    if (d_.signDocument) d_.signDocument(doc.show);
    if (!drv.ResultFileError_.empty()) throw CommandFailure(failure::kFileError, drv.ResultFileError_);
    notPrinted_ = !drv.PrintFailure_.empty();
    try {
        copyResult(written, outFile);
    } catch (const CommandFailure& f) {
        // The answer was written, its copy was not: say what the answer says.
        const auto lines = splitLines(ReadWholeFile(written));
        if (lines.size() < 2) throw;
        const auto code = parseWholeNumber(lines[0]);
        throw CommandFailure(f.number,
                             unwrittenAnswerText(static_cast<std::int16_t>(code.value_or(-1)), lines[1], f.what()));
    }
}

void CommandRun::failed(int number, const std::string& descriptionUtf8) {
    const std::string content = std::to_string(number) + std::string(kCrLf) + utf8ToWin1253(descriptionUtf8) +
                                std::string(kCrLf);
    std::vector<fs::path> files{d_.appFolder / kResultFile};
    if (!opFileName_.empty()) files.push_back(d_.appFolder / opFileName_);
    files.insert(files.end(), answerFiles_.begin(), answerFiles_.end());
    // Failed before it had the answer files (a line that cannot be read):
    // they are taken now. Without them the shared "Result" is left to its
    // holder; the caller's own file still says why nothing was done.
    if (!lock_ && !lockRefused_) {
        try {
            lockAnswers(false);
        } catch (const CommandFailure&) {
        }
    }
    if (!lock_) std::erase_if(files, [this](const fs::path& file) { return isShared(file); });
    for (const fs::path& file : files) (void)replaceFile(file, content);
    // No box: a caller waits for its files, and nobody may be there to click.
    logError(std::to_string(number) + " " + descriptionUtf8);
}

}  // namespace

int runCommandMode(CommandModeDeps& deps) { return CommandRun(deps).run(); }

}  // namespace quon
