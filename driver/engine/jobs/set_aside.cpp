/*
 * Moves a spool job that cannot be signed into the SetAside folder under the drive's bbox folder,
 * taking a name not yet used there. It also builds the Greek message that names the size, the
 * limit and where the job was kept.
 */
#include "driver/engine/jobs/set_aside.h"

#include "common/device/ibox.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "driver/engine/pickup/spool_folder.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMegabyte = 1024 * 1024;

// Rounds up to whole megabytes: 1 byte gives 1, exactly 1048576 gives 1, and 1048577 gives 2.
std::string megabytes(std::uintmax_t bytes) { return std::to_string((bytes + kMegabyte - 1) / kMegabyte); }

}  // namespace

fs::path setAsideFolder(const fs::path& drive) { return bboxFolder(drive) / "SetAside"; }

Result<fs::path> setAsideJob(const fs::path& drive, const fs::path& job) {
    const fs::path folder = setAsideFolder(drive);
    // The documents of a business are nobody else's to read.
    if (Status made = makePrivateFolder(folder); !made) return Result<fs::path>::failure(made.error());
    std::error_code ec;

    const std::string name = job.filename().string();
    fs::path target = folder / name;
    // Taken names get ".1", ".2" and so on: with "A" and "A.1" present, the job goes to "A.2". An
    // error while testing a name fails the move.
    for (int n = 1; fs::exists(target, ec) || ec; ++n) {
        if (ec) return Result<fs::path>::failure(target.string() + ": " + ec.message());
        target = folder / (name + "." + std::to_string(n));
    }
    // The job is moved by rename, so on failure it stays in the spool folder and the error names
    // it.
    fs::rename(job, target, ec);
    if (ec) return Result<fs::path>::failure(job.string() + ": " + ec.message());
    // Both folders are synced so that the move holds after a crash.
    syncFolder(folder);
    syncFolder(job.parent_path());
    return target;
}

// keptAt's folder and file name are given apart, and both sizes are shown rounded up to whole
// megabytes.
std::string tooLargeMessage(const std::string& jobName, std::uintmax_t size, const fs::path& keptAt) {
    return "Το παραστατικό " + jobName + " δεν μπορεί να σημανθεί: το μέγεθός του (" + megabytes(size) +
           " MB) ξεπερνά το όριο των " + megabytes(kMaxDocumentBytes) + " MB της ΕΑΦΔΣΣ. " + "Φυλάχτηκε στον φάκελο " +
           keptAt.parent_path().string() + " ως " + keptAt.filename().string();
}

}  // namespace quon
