#include "driver/operations/backup.h"

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/settings/cls_prop.h"
#include "driver/engine/jobs/ftp_copy_register.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/operations/device_files.h"
#include "driver/operations/operation_texts.h"
#include "driver/operations/unsent_tax_files.h"
#include "driver/operations/zip_archiver.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
constexpr const char* kSignaturesProgress = "Δημιουργία Αντιγράφων Ασφαλείας ...";
constexpr const char* kHistoryProgress = "Δημιουργία Αντιγράφων Ασφαλείας Ιστορικού ...";
constexpr const char* kNoFilesRoot = "Ο φάκελος αρχείων υπογραφών δεν είναι γνωστός";

// An archive in the folder it backs up is never taken into itself or its
// sibling.
void leaveOut(std::vector<fs::path>& files, const std::vector<fs::path>& archives) {
    std::erase_if(files, [&](const fs::path& file) {
        for (const fs::path& archive : archives) {
            std::error_code ec;
            if (file.filename() == archive.filename() && fs::equivalent(file, archive, ec)) return true;
        }
        return false;
    });
}

struct ArchiveBoxes {
    const char* saved;
    const char* notSaved;
};
}  // namespace

std::string backupTimeStamp(const std::string& serial, const LocalTime& t) {
    return serial + std::to_string(t.year) + std::to_string(t.month) + std::to_string(t.day) + std::to_string(t.hour) +
           std::to_string(t.minute);
}

std::string signatureFilesRoot(const std::string& boxFiles) {
    const std::string first = boxFiles.substr(0, boxFiles.find(';'));
    return first.substr(0, first.find('$'));
}

std::string defaultBackupFolder() { return (driveRoot() / "QuonBox" / "SignFiles" / "").string(); }

BackupOutcome CreateBackUpFilesRt(const BackupDeps& deps, bool batch, bool move, std::string backupPath,
                                  const std::string& serial) {
    BackupOutcome outcome;
    const std::string title = deps.title ? deps.title() : texts::kDriverTitle;
    const auto bothFail = [&](std::int16_t code, const char* utf8) {
        if (batch) outcome.signatures = outcome.history = {code, utf8ToWin1253(utf8)};
    };

    if (backupPath.empty()) {
        auto typed = deps.prompter.input(
            {texts::kBackupFolderPrompt, texts::kBackupFolderTitle, defaultBackupFolder()});
        if (typed) backupPath = *typed;
        if (backupPath.empty()) {
            deps.prompter.message(
                {std::string(texts::kNoFolderGiven) + "\r" + texts::kCancelled, MsgIcon::Error, title});
            // A caller of the command line must not read "0,0" for a backup
            // that was never made.
            bothFail(kBackupNoFolder, texts::kNoFolderGiven);
            return outcome;
        }
    }
    // Without a serial number every file of every device would match.
    if (serial.empty()) {
        if (!batch) deps.prompter.message({texts::kNoDeviceConnected, MsgIcon::Warning, title});
        bothFail(kBackupNoDevice, texts::kNoDeviceConnected);
        return outcome;
    }

    // Param.ini's folder is Windows-1253 text; the file system names it in UTF-8.
    backupPath = fileSystemName(backupPath);
    // A folder is a folder with or without its final "/": the archives go
    // into it, never beside it under a name that begins with its own.
    if (backupPath.back() != '/') backupPath += '/';
    // A folder that cannot be made shows up as an archive that cannot be opened.
    (void)makeSurePathExists(backupPath);

    const BoxFolders folders = boxFoldersOf(deps.box(), deps.currentFolder);
    const fs::path root = folders.resolved(signatureFilesRoot(folders.boxFiles));
    const fs::path dllDir = folders.resolved(folders.dllDir);

    const std::string stamp = backupTimeStamp(serial, deps.clock.now());
    const fs::path archiveA = backupPath + stamp + ".Zip";
    const fs::path archiveB = backupPath + stamp + "History.Zip";

    ZipArchiver zip;  // one for the run, serving both archives
    const auto runArchive = [&](const fs::path& base, std::vector<fs::path> files, const fs::path& archive,
                                const char* progressText, std::vector<fs::path> keep = {}) -> ArchiveOutcome {
        leaveOut(files, {archiveA, archiveB});
        std::error_code ec;
        ZipRun job{archive, base, std::move(files), move, fs::exists(archive, ec), std::move(keep)};
        const std::int16_t code = zip.run(job, deps.progress, progressText);
        return {code, code == kZipOk ? std::string() : zip.errorText(code)};
    };
    const auto report = [&](const ArchiveOutcome& archive, ArchiveBoxes boxes, bool taxFilesKept = false) {
        if (batch) return;
        const std::string head = std::string(texts::kDeviceIs) + win1253ToUtf8(serial) + "\r";
        if (archive.code == 0) {
            const std::string kept = taxFilesKept ? std::string("\r") + texts::kUnsentTaxFilesKept : std::string();
            deps.prompter.message({head + boxes.saved + kept, MsgIcon::Information, title});
        } else {
            deps.prompter.message(
                {head + boxes.notSaved + "\r " + std::to_string(archive.code) + "\r" + win1253ToUtf8(archive.text),
                 MsgIcon::Error, title});
        }
    };

    outcome.ran = true;
    if (root.empty()) {  // no component, or one that names no folder
        outcome.signatures = outcome.history = {kBackupNoFilesRoot, utf8ToWin1253(kNoFilesRoot)};
        report(outcome.signatures, {texts::kFilesSaved, texts::kFilesNotSaved});
        report(outcome.history, {texts::kHistorySaved, texts::kHistoryNotSaved});
        return outcome;
    }
    const std::vector<fs::path> signatureFiles = filesStartingWith(root, serial);
    // With sending on, a tax file the upload has not sent yet is archived
    // but stays for the upload; a later move takes it once it is sent.
    std::vector<fs::path> unsent;
    if (move && deps.prop.sendTaxFiles) unsent = taxFilesWaitingToBeSent(dllDir, serial, signatureFiles);
    const bool taxFilesKept = !unsent.empty();
    outcome.signatures = runArchive(root, signatureFiles, archiveA, kSignaturesProgress, std::move(unsent));
    report(outcome.signatures, {texts::kFilesSaved, texts::kFilesNotSaved}, taxFilesKept);

    // The history archive is made whatever became of the first. Its folder
    // is the one the engine writes the history into. The register of FTP
    // copies, kept among the driver's records, goes in under its own name;
    // a move deletes it under its lock once the archive holds it.
    const HistoryPlace history{folders.history,
                               deps.appFolder.empty() ? fs::path() : ftpCopyRegisterFolder(deps.appFolder)};
    const std::optional<fs::path> reg = ftpCopyRegisterFile(history, serial);
    std::vector<fs::path> historyFiles = filesContaining(history.folder, serial);
    if (reg) historyFiles.push_back(*reg);
    outcome.history = runArchive(history.folder, std::move(historyFiles), archiveB, kHistoryProgress,
                                 reg ? std::vector<fs::path>{*reg} : std::vector<fs::path>{});
    if (reg && move && (outcome.history.code == kZipOk || outcome.history.code == kZipSourcesKept)) {
        if (const Result<bool> deleted = deleteFtpCopyRegister(history, serial); !deleted && outcome.history.code == 0)
            outcome.history = {kZipSourcesKept, zip.errorText(kZipSourcesKept) + utf8ToWin1253(": " + deleted.error())};
    }
    report(outcome.history, {texts::kHistorySaved, texts::kHistoryNotSaved});
    return outcome;
}

}  // namespace quon
