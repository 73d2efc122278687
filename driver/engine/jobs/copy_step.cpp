/*
 * Builds copy jobs from a spool job and lands them in the spool folder together with the
 * original's removal. Each copy file is created in a staging folder under the drive's bbox folder
 * through StagedMove. writeCopies streams the original, piece by piece, through a chain of
 * StreamReplacers into a StagedSink. writePlainCopies copies the bytes unchanged. Any failure
 * abandons every staged copy, and commit moves them all in while deleting the original.
 * recoverCopySteps and copyStepUnfinished act on whatever a killed or failed step left in the
 * staging folder.
 */
#include "driver/engine/jobs/copy_step.h"

#include "common/codec.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/pickup/staged_move.h"
#include "driver/engine/stream_search.h"
#include "driver/greek/greek437g.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// When the original contains this text anywhere, it takes the place of the type's own marker as
// the spot each copy text goes into.
constexpr std::string_view kCopyPlace = "*{com}*";
// "  ΠΡΩΤΟΤΥΠΟ" in DOS Greek.
constexpr std::string_view kOriginalWordsDos = "\x20\x20\x8F\x90\x97\x92\x8E\x92\x93\x8F\x8E";

fs::path copyStaging(const fs::path& drive) { return bboxFolder(drive) / "CopyStaging"; }

// The end of a byte chain: a staged copy file.
class StagedSink final : public ByteStage {
public:
    explicit StagedSink(StagedFile& file) : file_(file) {}
    // The write is tried first, so later pieces are still attempted, but ok stays false after any
    // failed write.
    void push(std::string_view bytes) override { ok = file_.write(bytes) && ok; }
    void finish() override {}
    bool ok = true;

private:
    StagedFile& file_;
};

}  // namespace

void recoverCopySteps(const fs::path& drive) { StagedMove(copyStaging(drive), spoolFolder(drive)).recover(); }

bool copyStepUnfinished(const fs::path& drive) { return !listFiles(copyStaging(drive), "*").empty(); }

Status writeCopies(const CopyRequest& r) {
    auto copies = r.type.copies();
    if (!copies) return Status::failure("the copy count of the document type is not a digit");
    const JobName job = JobName::parse(r.jobName);
    if (!job.laidOut()) return Status::failure(r.jobName + ": a job of this name cannot have copies");
    const fs::path original = spoolFolder(r.drive) / r.jobName;

    std::string marker = r.type.copyMarker;
    std::array<std::string, 5> texts = r.type.copyTexts;
    if (r.dos) {
        marker = winToDosGreek(marker);
        for (auto& t : texts) t = winToDosGreek(t);
    }
    auto hasCopyPlace = fileContains(original, kCopyPlace, r.pieceSize);
    if (!hasCopyPlace) return Status::failure(hasCopyPlace.error());
    if (*hasCopyPlace) marker = std::string(kCopyPlace);
    const std::string originalWordsWin = utf8ToWin1253("  ΠΡΩΤΟΤΥΠΟ");

    StagedMove move(copyStaging(r.drive), spoolFolder(r.drive));
    // A step left over from a killed run is finished first, so its files never mix with this
    // step's staged copies.
    move.recover();
    // At most five copies: a count of 7 gives copies 1 to 5, and a count of 0 writes none yet
    // still deletes the original at commit.
    for (int k = 1; k <= std::min(*copies, 5); ++k) {
        const std::string name = *job.copyName(k);
        auto file = move.create(name);
        StagedSink sink(*file);
        // original words out (when the copy place is used), then the marker.
        StreamReplacer copyText(marker, texts[static_cast<std::size_t>(k - 1)], sink);
        StreamReplacer dosWords(std::string(kOriginalWordsDos), "", copyText);
        StreamReplacer winWords(originalWordsWin, "", dosWords);
        // Bytes pass winWords, then dosWords, then copyText, then the sink; without the copy
        // place, or when the words stay, they go straight to copyText.
        ByteStage& head = (*hasCopyPlace && r.removeOriginalWords) ? static_cast<ByteStage&>(winWords) : copyText;

        PieceReader reader(original, r.pieceSize);
        std::string piece;
        while (reader.next(piece)) head.push(piece);
        head.finish();
        // Appended after finish(), so the selection marker is never subject to the replacements.
        if (r.signedJob) sink.push(r.signFlagText);
        // One bad copy abandons the whole move, dropping the copies already staged.
        if (!reader.error().empty() || !reader.isOpen() || !file->close() || !sink.ok) {
            move.abandon();
            return Status::failure("the copy " + name + " could not be written");
        }
    }
    if (!move.commit({original})) return Status::failure("the copies could not be moved into the spool folder");
    return success();
}

Status writePlainCopies(const fs::path& drive, const std::string& jobName, int count) {
    const JobName job = JobName::parse(jobName);
    if (!job.laidOut()) return Status::failure(jobName + ": a job of this name cannot have copies");
    const fs::path original = spoolFolder(drive) / jobName;
    StagedMove move(copyStaging(drive), spoolFolder(drive));
    move.recover();
    for (int k = 1; k <= std::min(count, 5); ++k) {
        auto file = move.create(*job.copyName(k));
        PieceReader reader(original);
        std::string piece;
        bool ok = reader.isOpen();
        while (ok && reader.next(piece)) ok = file->write(piece);
        if (!file->close() || !ok || !reader.error().empty()) {
            move.abandon();
            return Status::failure("the copies could not be written");
        }
    }
    if (!move.commit({original})) return Status::failure("the copies could not be moved into the spool folder");
    return success();
}

}  // namespace quon
