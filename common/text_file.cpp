#include "common/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quon {
namespace fs = std::filesystem;

namespace {

std::string describe(const fs::path& path, int err) { return path.string() + ": " + std::strerror(err); }

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;  // nothing taken: the disk is full
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

namespace {

Status writeWithFlags(const fs::path& path, std::string_view bytes, int flags) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0660);
    if (fd < 0) return Status::failure(describe(path, errno));
    bool ok = writeAll(fd, bytes);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) return Status::failure(describe(path, err));
    return success();
}

}  // namespace

Result<std::string> readFile(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Result<std::string>::failure(describe(path, errno));
    std::string content;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    int err = errno;
    std::fclose(f);
    if (failed) return Result<std::string>::failure(describe(path, err));
    return content;
}

std::string ReadWholeFile(const fs::path& path) {
    auto content = readFile(path);
    return content ? std::move(content).value() : std::string();
}

std::string_view skipByteOrderMark(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    return bytes;
}

std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

Result<std::vector<std::string>> readLines(const fs::path& path) {
    auto content = readFile(path);
    if (!content) return Result<std::vector<std::string>>::failure(content.error());
    return splitLines(*content);
}

std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += kCrLf;
    }
    return out;
}

Status writeFile(const fs::path& path, std::string_view bytes) { return writeWithFlags(path, bytes, O_TRUNC); }

Status appendFile(const fs::path& path, std::string_view bytes) { return writeWithFlags(path, bytes, O_APPEND); }

Status replaceFile(const fs::path& path, std::string_view bytes) { return replaceFileWithMode(path, {bytes}, 0660); }

Status replaceFile(const fs::path& path, std::initializer_list<std::string_view> pieces) {
    return replaceFileWithMode(path, pieces, 0660);
}

Status replaceFileWithMode(const fs::path& path, std::string_view bytes, unsigned mode) {
    return replaceFileWithMode(path, {bytes}, mode);
}

namespace {

// The mode and group of the regular file `replaced`, when there is one, given
// to the new file open at `fd` (the group as far as this user may give it).
void takeOverModeOf(const fs::path& replaced, int fd) {
    struct stat st {};
    if (::stat(replaced.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    (void)::fchmod(fd, st.st_mode & 07777);
}

// The temporary file, renamed over `path`; with `flushBytes` the bytes are on
// the disk before the rename. The rename itself is not yet durable. A file
// that is replaced hands its mode and group on to the new one (as far as
// this user may give that group); a new one is made with `mode`.
Status writeAndRename(const fs::path& path, std::initializer_list<std::string_view> pieces, unsigned mode,
                      bool flushBytes) {
    fs::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return Status::failure(describe(temp, errno));
    takeOverModeOf(path, fd);
    bool ok = true;
    for (std::string_view piece : pieces) ok = ok && writeAll(fd, piece);
    ok = ok && (!flushBytes || ::fsync(fd) == 0);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Status::failure(describe(path, err));
    }
    return success();
}

fs::path folderOf(const fs::path& path) { return path.parent_path().empty() ? fs::path(".") : path.parent_path(); }
}  // namespace

Status replaceFileWithMode(const fs::path& path, std::initializer_list<std::string_view> pieces, unsigned mode) {
    Status written = writeAndRename(path, pieces, mode, true);
    // Make the rename itself durable.
    if (written) syncFolder(folderOf(path));
    return written;
}

Status renameOver(const fs::path& staged, const fs::path& target) {
    const int fd = ::open(staged.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Status::failure(describe(staged, errno));
    takeOverModeOf(target, fd);
    ::close(fd);
    if (::rename(staged.c_str(), target.c_str()) != 0) return Status::failure(describe(target, errno));
    return success();
}

Status replaceFilesOfOneFolder(const fs::path& folder,
                               std::initializer_list<std::pair<std::string, std::string_view>> files) {
    Status first = success();
    bool renamed = false;
    for (const auto& [name, bytes] : files) {
        Status written = writeAndRename(folder / name, {bytes}, 0660, true);
        renamed = renamed || written.ok();
        if (!written && first) first = written;
    }
    if (renamed) syncFolder(folder.empty() ? fs::path(".") : folder);
    return first;
}

Status replaceFileUnflushed(const fs::path& path, std::string_view bytes) {
    return writeAndRename(path, {bytes}, 0660, false);
}

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

PieceReader::PieceReader(const fs::path& path, std::size_t pieceSize)
    : file_(std::fopen(path.c_str(), "rb")), pieceSize_(pieceSize == 0 ? 1 : pieceSize) {
    if (!file_) error_ = describe(path, errno);
}

PieceReader::~PieceReader() {
    if (file_) std::fclose(file_);
}

bool PieceReader::next(std::string& piece) {
    piece.clear();
    if (!file_) return false;
    // Room for what is left of the file and one byte more (to reach its end,
    // or to go on when it grew), at most a piece: making a whole piece's
    // room for a small file cost more than reading it.
    std::size_t room = pieceSize_;
    struct stat st {};
    const off_t at = ::ftello(file_);
    if (at >= 0 && ::fstat(::fileno(file_), &st) == 0 && S_ISREG(st.st_mode)) {
        const auto left = static_cast<std::uintmax_t>(st.st_size > at ? st.st_size - at : 0) + 1;
        room = static_cast<std::size_t>(std::min<std::uintmax_t>(room, left));
    }
    piece.resize(room);
    std::size_t n = std::fread(piece.data(), 1, room, file_);
    piece.resize(n);
    if (n == 0 && std::ferror(file_)) error_ = std::strerror(errno);
    return n > 0;
}

}  // namespace quon
