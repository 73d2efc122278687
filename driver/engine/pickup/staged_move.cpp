#include "driver/engine/pickup/staged_move.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unistd.h>

#include "common/private_files.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/engine/pickup/staging_owner.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCommitNote = "commit";
// Between the owner and the file's own name. Files without it were staged
// before files carried their owner's name: their owner is long gone.
constexpr char kOwnerEnd = '~';
// replaceFile's temporary file beside the note.
constexpr std::string_view kNoteScratch = "commit.tmp-";

std::string ownerOf(const std::string& file) {
    const std::size_t end = file.find(kOwnerEnd);
    return end == std::string::npos ? std::string() : file.substr(0, end);
}

std::string ownNameOf(const std::string& file) {
    const std::size_t end = file.find(kOwnerEnd);
    return end == std::string::npos ? file : file.substr(end + 1);
}

// A note line: the path, then a tab and what the file was when read.
std::string noteLine(const TakenFile& f) {
    std::string line = f.path.string();
    if (f.identity) line += "\t" + f.identity->text();
    return line + "\n";
}

TakenFile parseNoteLine(const std::string& line) {
    const std::size_t tab = line.rfind('\t');
    if (tab != std::string::npos) {
        if (auto id = SourceIdentity::parse(std::string_view(line).substr(tab + 1))) return {line.substr(0, tab), *id};
    }
    return {line, std::nullopt};
}

}  // namespace

StagedFile::StagedFile(const fs::path& path) : file_(openPrivateFile(path)) {}

StagedFile::~StagedFile() {
    if (file_) std::fclose(file_);
}

bool StagedFile::write(std::string_view bytes) {
    return file_ && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size());
}

bool StagedFile::close() {
    if (!file_) return false;
    bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

StagedMove::StagedMove(fs::path staging, fs::path target)
    : staging_(std::move(staging)), target_(std::move(target)), owner_(thisStagingOwner()) {
    (void)makePrivateFolder(staging_);
}

fs::path StagedMove::pathOf(const std::string& owner, std::string_view name) const {
    return staging_ / (owner.empty() ? std::string(name) : owner + kOwnerEnd + std::string(name));
}

StagedMove::Entries StagedMove::entriesOf(const std::string& owner) const {
    Entries e;
    for (const std::string& file : listFiles(staging_, "*")) {
        if (ownerOf(file) != owner) continue;
        const std::string name = ownNameOf(file);
        if (name == kCommitNote) e.note = true;
        else if (name.compare(0, kNoteScratch.size(), kNoteScratch) == 0)
            e.scratch.push_back(name);
        else
            e.jobs.push_back(name);
    }
    return e;
}

std::unique_ptr<StagedFile> StagedMove::create(const std::string& name) {
    return std::make_unique<StagedFile>(pathOf(owner_, name));
}

void StagedMove::drop(const std::string& name) {
    std::error_code ec;
    fs::remove(pathOf(owner_, name), ec);
}

void StagedMove::abandon() { undo(owner_); }

void StagedMove::undo(const std::string& owner) {
    // The note first: once it is gone, nothing can finish this move.
    std::error_code ec;
    fs::remove(pathOf(owner, kCommitNote), ec);
    const Entries e = entriesOf(owner);
    for (const auto& names : {e.jobs, e.scratch})
        for (const std::string& name : names) fs::remove(pathOf(owner, name), ec);
}

bool StagedMove::recover() {
    std::set<std::string> owners;
    for (const std::string& file : listFiles(staging_, "*")) owners.insert(ownerOf(file));
    bool finished = true;
    for (const std::string& owner : owners) {
        if (owner != owner_ && !owner.empty() && stagingOwnerAlive(owner)) continue;
        if (entriesOf(owner).note) finished = finish(owner, /*resumed=*/true) != Outcome::Stuck && finished;
        else
            undo(owner);
    }
    return finished;
}

bool StagedMove::commit(const std::vector<fs::path>& toDelete) {
    std::vector<TakenFile> files;
    for (const auto& path : toDelete) files.push_back({path, std::nullopt});
    return commit(files);
}

bool StagedMove::commit(const std::vector<TakenFile>& files) {
    std::string note;
    for (const TakenFile& f : files) {
        // Changed while it was read: what was staged is not the file.
        auto now = identityOf(f.path);
        if (f.identity && (!now || !now->sameFileAs(*f.identity))) {
            abandon();
            return false;
        }
        note += noteLine(f);
    }
    if (!replaceFile(pathOf(owner_, kCommitNote), note).ok()) {
        abandon();
        return false;
    }
    return finish(owner_, /*resumed=*/false) == Outcome::Moved;
}

StagedMove::Outcome StagedMove::finish(const std::string& owner, bool resumed) {
    auto note = readFile(pathOf(owner, kCommitNote));
    if (!note) return Outcome::Stuck;
    std::error_code ec;

    // The listed files go first: a document enters the target folder only
    // once its source is gone or remembered.
    bool anyGone = false;
    for (const std::string& line : splitLines(*note)) {
        const TakenFile f = parseNoteLine(line);
        auto now = identityOf(f.path);
        if (!now) {
            anyGone = true;
            continue;
        }
        if (f.identity && !now->sameFileAs(*f.identity)) {
            // Written to since it was read: at the first try the file stays
            // and is taken again whole. When resumed, it may be a new file
            // under the old name, the listed one having been deleted already.
            if (!resumed && !anyGone) {
                undo(owner);
                return Outcome::Undone;
            }
            continue;
        }
        if (::unlink(f.path.c_str()) == 0 || errno == ENOENT) {
            anyGone = true;
            continue;
        }
        const int error = errno;
        if (keep_ && keep_(f, error)) continue;
        if (!anyGone) {
            undo(owner);
            return Outcome::Undone;
        }
    }

    const Entries e = entriesOf(owner);
    for (const std::string& name : e.jobs) {
        fs::rename(pathOf(owner, name), target_ / name, ec);
        if (ec) return Outcome::Stuck;  // finished by a later recover()
    }
    syncFolder(target_);
    fs::remove(pathOf(owner, kCommitNote), ec);
    for (const std::string& name : e.scratch) fs::remove(pathOf(owner, name), ec);
    return Outcome::Moved;
}

}  // namespace quon
