#pragma once
// Files for the spool folder are written beside it first and moved in
// together, so that a program killed at any moment never leaves half a job,
// never loses a document and never spools one twice:
//
//   1. the files are staged (written and flushed) in a staging folder;
//   2. a commit note lists the files that go away once they are in;
//   3. the staged files are renamed into the target folder, the listed files
//      are deleted, the note is removed.
//
// recover() finishes a move whose note exists and drops staged files whose
// note was never written.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

class StagedMove {
public:
    StagedMove(std::filesystem::path staging, std::filesystem::path target);

    void recover();
    std::unique_ptr<StagedFile> create(const std::string& name);
    void drop(const std::string& name);
    // Steps 2 and 3. False when the note could not be written (nothing moved,
    // the staged files are dropped) or a rename failed (recover() finishes it).
    bool commit(const std::vector<std::filesystem::path>& toDelete);
    void abandon();

private:
    void finish();
    std::filesystem::path staging_, target_;
};

}  // namespace quon
