#pragma once
// Files for the spool folder are written beside it first and moved in
// together, so that a program killed at any moment never leaves half a job,
// never loses a document and never spools one twice:
//
//   1. the files are staged (written and flushed) in a staging folder;
//   2. a commit note lists the files that go away once they are in (with
//      what each was when it was read);
//   3. the listed files are deleted — a file that cannot be deleted is
//      either remembered instead (see onUndeletable) or the move is undone,
//      nothing having entered the target folder — then the staged files are
//      renamed into the target folder and the note is removed.
//
// Every process names its staged files and its note after itself
// (staging_owner.h). recover() finishes a move whose note exists and drops
// staged files whose note was never written, for this process and for
// processes that have ended; files of a process still at work stay.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/engine/pickup/source_identity.h"

namespace quon {

// One staged file, written in pieces and flushed to disk when closed.
class StagedFile {
public:
    explicit StagedFile(const std::filesystem::path& path);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    bool write(std::string_view bytes);
    bool close();

private:
    std::FILE* file_;
};

// A file that goes away when the move is committed, and what it was when it
// was read (when known): a file changed since is not deleted.
struct TakenFile {
    std::filesystem::path path;
    std::optional<SourceIdentity> identity;
};

class StagedMove {
public:
    StagedMove(std::filesystem::path staging, std::filesystem::path target);

    // Asked for a listed file whose deletion failed with `error` (errno):
    // true when it was remembered instead, so that the move goes on; false
    // undoes the move. Without it a file that stays undoes the move.
    using KeepUndeletable = std::function<bool(const TakenFile& file, int error)>;
    void onUndeletable(KeepUndeletable keep) { keep_ = std::move(keep); }

    // False when an earlier move could not be finished: nothing new should be
    // staged until it is.
    bool recover();
    std::unique_ptr<StagedFile> create(const std::string& name);
    void drop(const std::string& name);
    // Steps 2 and 3. False when nothing was moved: the note could not be
    // written, a listed file changed since it was read, or it could not be
    // deleted nor remembered (the staged files are dropped); or when a rename
    // failed (recover() finishes the move).
    bool commit(const std::vector<TakenFile>& files);
    bool commit(const std::vector<std::filesystem::path>& toDelete);
    // Drops this process's staged files.
    void abandon();

private:
    enum class Outcome { Moved, Undone, Stuck };
    struct Entries {
        std::vector<std::string> jobs;     // staged files, without the owner's prefix
        std::vector<std::string> scratch;  // half-written notes
        bool note = false;
    };
    Entries entriesOf(const std::string& owner) const;
    std::filesystem::path pathOf(const std::string& owner, std::string_view name) const;
    Outcome finish(const std::string& owner, bool resumed);
    void undo(const std::string& owner);

    std::filesystem::path staging_, target_;
    std::string owner_;
    KeepUndeletable keep_;
};

}  // namespace quon
