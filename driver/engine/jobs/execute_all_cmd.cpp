// ExecuteAllCmd: one document named directly, signed at once, answered in
// its result file, kept in the history, printed and deleted. No document
// types, no signature selection, no twins, no copies: always Sign_.

#include "driver/engine/jobs/execute_all_cmd.h"
#include "common/device/box_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "common/codec.h"
#include "common/device/ibox.h"
#include "common/device/box_settings.h"
#include "common/number_text.h"
#include "common/private_files.h"
#include "common/settings/cls_prop.h"
#include "common/text_file.h"
#include "driver/engine/jobs/history.h"
#include "driver/engine/jobs/placement_job.h"
#include "driver/engine/jobs/print_ports.h"
#include "driver/engine/jobs/result_files.h"
#include "driver/engine/jobs/signing_engine.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/placement.h"
#include "driver/greek/greek437g.h"
#include "driver/output/print_route.h"
#include "driver/output/qr_picture.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr std::int16_t kDropJob = -9;  // this code and below: the document cannot be signed
constexpr const char* kMessageTitle = "Μύνημα ΕΑΦΔΣΣ";
constexpr const char* kErrorLabel = "Λάθος: ";
constexpr const char* kAttention = "Προσοχή !";
constexpr const char* kWrongSignature = "Η ΠΑΗΨΣ του παραστατικού είναι λανθασμένη !!!";
constexpr const char* kCallSupplier = "Επικοινωνήστε με τον προμηθευτή της ΕΑΦΔΣΣ ";
constexpr const char* kCleanupError = "Λάθος : ";
constexpr const char* kNoComponent = "Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll";
// The number shown before the description of an unexpected error.
constexpr int kUnexpectedErrorNumber = 1;
// What a writability check writes: more than any answer of a signing.
constexpr std::size_t kResultProbeBytes = 4096;

void removeFile(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

}  // namespace

Status writeCommandHistoryFiles(const fs::path& historyFolder, const std::string& signature, const std::string& qrData,
                                const std::string& cmdPrnDev, const fs::path& document) {
    const std::string name = historyDocumentName(signature, cmdPrnDev);
    if (Status copied = copyPrivateFile(document, historyFolder / name); !copied) return copied;
    const std::string crlf(kCrLf);
    return replacePrivateFile(historyFolder / ("B" + name), signature + crlf + qrData + crlf);
}

fs::path commandResultPath(const fs::path& currentFolder, const std::string& resultFilename) {
    const fs::path name = resultFilename.empty() ? fs::path("Result") : fs::path(resultFilename);
    return name.is_relative() ? currentFolder / name : name;
}

Status checkResultFileWritable(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return Status::failure(path.string() + ": " + std::strerror(EISDIR));
    fs::path probe = path;
    probe += ".probe-" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Status::failure(path.string() + ": " + std::strerror(errno));
    const std::string bytes(kResultProbeBytes, ' ');
    bool ok = true;
    int err = 0;
    // A short write is tried on: the next one fails with the disk's reason.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            err = n < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    ::unlink(probe.c_str());
    if (!ok) return Status::failure(path.string() + ": " + std::strerror(err));
    return success();
}

std::string unwrittenAnswerText(std::int16_t code, const std::string& reply, const std::string& cause) {
    if (code == 0)
        return "Το παραστατικό ΥΠΟΓΡΑΦΗΚΕ με ΠΑΗΨΣ " + win1253ToUtf8(reply) +
               " αλλά η απάντηση δεν γράφτηκε: " + cause + ". Μην το στείλετε ξανά για υπογραφή.";
    return "Η απάντηση της ΕΑΦΔΣΣ (" + std::to_string(code) + ") " + win1253ToUtf8(reply) +
           " δεν γράφτηκε: " + cause;
}

void SigningEngine::ExecuteAllCmd(const std::string& CmdPrnDev_) {
    // A repaint lets window events run, and the status window's activation
    // starts this job: never a second one inside the first.
    if (busy_) return;
    busy_ = true;
    struct BusyUntilReturn {
        bool& busy;
        ~BusyUntilReturn() { busy = false; }
    } busyUntilReturn{busy_};
    DriverState& drv = d_.drv;
    IStatusView& view = d_.view;
    setTimers(false, false);  // the caller enables them again when it needs them
    view.hideErrors();
    view.setStage(stage::kWaiting);
    view.setExitEnabled(true);
    const fs::path document = drv.FileIn;
    if (document.empty()) return;

    view.repaint();
    view.setStage(stage::kCallingDevice);
    view.setExitPicture(2);

    std::int16_t err = 0;
    std::string reply, qr;
    // A document the device cannot take is refused before a byte of it is
    // read (file_size asks the file system only), and it stays where it is.
    std::error_code sizeError;
    const std::uintmax_t size = fs::file_size(document, sizeError);
    const bool tooLarge = !sizeError && size > kMaxDocumentBytes;
    if (tooLarge) {
        err = kDocumentTooLarge;
        reply = utf8ToWin1253("Το παραστατικό " + document.string() + " είναι πολύ μεγάλο για υπογραφή: " +
                              std::to_string(size) + " bytes, η ΕΑΦΔΣΣ δέχεται έως " +
                              std::to_string(kMaxDocumentBytes) + " bytes. Το αρχείο παραμένει στη θέση του.");
    } else if (IBox* box = d_.box()) {
        SetBoxProperties(*box, GetProp());
        box->Sign_(drv.Port(), document.string(), err, reply, drv.SupressError_, qr, drv.Dos_);
    } else {
        err = -1;  // no component: the caller may try again
        reply = utf8ToWin1253(kNoComponent);
    }
    const std::string deviceReply = reply;
    // A DOS printer gets the signature in its code page; no Greek-to-Latin
    // step here, unlike a spool job.
    if (err == 0 && drv.Dos_) reply = win1253ToCp737(reply);

    const std::string resultText = drv.Dos_ && err != 0 ? winToDosGreek(reply) : reply;
    // The caller checked beforehand that the file can be written; should it
    // fail now, the caller's error files must say what the device did.
    drv.ResultFileError_.clear();
    if (Status written = replaceFile(commandResultPath(d_.currentFolder, drv.ResultFilename_),
                                     resultFileContent(err, resultText, qr));
        !written)
        drv.ResultFileError_ = unwrittenAnswerText(err, deviceReply, written.error());
    drv.ResultCommand = err;
    removeFile(document.string() + "TMP");

    const std::string code = std::to_string(err);
    if (drv.AbortJobOnError_ && err != 0) {
        view.setExitEnabled(true);
        if (drv.SupressError_) {
            view.setStageVisible(false);
            view.showErrors(kErrorLabel + code, win1253ToUtf8(reply));
        }
        // What cannot be signed at all (too large, not a file) is kept, whatever the setting.
        std::error_code ec;
        if (!tooLarge && fs::is_regular_file(document, ec)) removeFile(document);
    } else if (err <= kDropJob && !drv.SupressError_) {
        // The document stays where it is: its program decides what happens to it.
        const std::string text = err == -16 ? std::string(kAttention) + "\r\n" + kWrongSignature + "\r\n" + kCallSupplier
                                            : std::string(kAttention) + "\r\n(" + code + ") " + win1253ToUtf8(reply) +
                                                  "\r\n" + kCallSupplier;
        msgBoxQuon(text, MsgIcon::Error, kMessageTitle);
    }

    const bool commandLine = !d_.flags.CommandLine.empty();
    // Closing all files, deleting the document and its "TMP" file, and the
    // message of an unexpected error.
    auto cleanUp = [&](const std::string& error) {
        removeFile(document);
        removeFile(document.string() + "TMP");
        view.setExitEnabled(true);
        if (!error.empty())
            msgBoxQuon(std::string(kCleanupError) + std::to_string(kUnexpectedErrorNumber) + "\r\n" + error,
                       MsgIcon::Error);
        if (commandLine && unloadWindow) unloadWindow();
    };

    if (err == 0) {
        try {
            view.setStage(stage::kDeviceOk);
            fs::path history = historyFolderOf([&] {
                std::string dllDir, boxFiles;
                if (IBox* box = d_.box()) box->GetDllPath(dllDir, boxFiles);
                return boxFiles;
            }());
            if (history.is_relative()) history = d_.currentFolder / history;
            (void)makePrivateFolder(history);
            if (Status kept = writeCommandHistoryFiles(history, reply, qr, CmdPrnDev_, document); !kept) {
                cleanUp(kept.error());
                return;
            }

            // The upper-cased entry chooses the route and names a printer; a
            // port or file is opened as the caller spelled it.
            const std::string given = drv.Pri_;
            drv.Pri_ = upperAscii(given);
            view.setExitPicture(3);
            if (drv.Pri_.find("LPT0") != std::string::npos) {
                cleanUp({});
                return;
            }
            PlacementJob placement =
                placementFor(drv, document, upperCasedEntryForPrinting(given), reply, qr, d_.pieceSize);
            if (isWindowsOutput(given) && QrPicture(qr)) placement.qrPicture = qrBitmapPath();

            EngineRawOutput raw(d_.printers);
            EnginePrintOut printOut(d_.printOutput);
            PlacementPorts ports{raw, printOut, d_.runner, [&view](const std::string& s) { view.setStage(s); }};
            auto printed = PlaceAndPrint(placement, PlacementVariant::ExecuteAllCmd, ports);
            if (!printed || !printed->printFailure.empty()) {
                cleanUp(win1253ToUtf8(printed ? printed->printFailure : printed.error()));
                return;
            }
            removeFile(document);
            view.setExitEnabled(true);
        } catch (const std::exception& e) {
            cleanUp(e.what());
            return;
        }
    }

    if (err != 0 && drv.SupressError_) {
        view.setExitEnabled(true);
        view.setStageVisible(false);
        view.showErrors(kErrorLabel + code, win1253ToUtf8(reply));
    }
    if (commandLine && unloadWindow) unloadWindow();
}

}  // namespace quon
