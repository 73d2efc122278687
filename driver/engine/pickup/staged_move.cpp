#include "driver/engine/pickup/staged_move.h"

#include <unistd.h>

#include "common/private_files.h"
#include "common/text_file.h"
#include "common/wildcard.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
constexpr const char* kCommitNote = "commit";
}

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

StagedMove::StagedMove(fs::path staging, fs::path target) : staging_(std::move(staging)), target_(std::move(target)) {
    (void)makePrivateFolder(staging_);
}

std::unique_ptr<StagedFile> StagedMove::create(const std::string& name) {
    return std::make_unique<StagedFile>(staging_ / name);
}

void StagedMove::drop(const std::string& name) {
    std::error_code ec;
    fs::remove(staging_ / name, ec);
}

void StagedMove::abandon() {
    for (const std::string& name : listFiles(staging_, "*"))
        if (name != kCommitNote) drop(name);
}

void StagedMove::recover() {
    std::error_code ec;
    if (fs::exists(staging_ / kCommitNote, ec)) finish();
    else abandon();
}

bool StagedMove::commit(const std::vector<fs::path>& toDelete) {
    std::string note;
    for (const auto& path : toDelete) note += path.string() + "\n";
    if (!replaceFile(staging_ / kCommitNote, note).ok()) {
        abandon();
        return false;
    }
    finish();
    std::error_code ec;
    return !fs::exists(staging_ / kCommitNote, ec);
}

void StagedMove::finish() {
    auto note = readFile(staging_ / kCommitNote);
    if (!note) return;
    std::error_code ec;
    for (const std::string& name : listFiles(staging_, "*")) {
        if (name == kCommitNote) continue;
        fs::rename(staging_ / name, target_ / name, ec);
        if (ec) return;  // finished by a later recover()
    }
    for (const std::string& path : splitLines(*note)) {
        fs::remove(path, ec);
        if (ec) return;
    }
    fs::remove(staging_ / kCommitNote, ec);
}

}  // namespace quon
