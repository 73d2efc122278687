#pragma once
// Byte-exact text files. Documents, settings and result files are Windows-1253
// bytes with CR LF line ends; nothing here decodes or re-encodes them.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace quon {

// Large files are handled in pieces of this many bytes, never whole.
inline constexpr std::size_t kPieceSize = 499'999;
inline constexpr std::string_view kCrLf = "\r\n";

// The whole content, or an error naming the file.
Result<std::string> readFile(const std::filesystem::path& path);

// The whole content, or an empty text when the file is missing or unreadable.
std::string ReadWholeFile(const std::filesystem::path& path);

// The mark some editors put at the start of a file they save as UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The bytes after a UTF-8 byte-order mark at their start; all of them when
// there is none. For files people edit (settings); documents keep every byte.
std::string_view skipByteOrderMark(std::string_view bytes);

// Splits at CR LF; a lone CR or a lone LF also ends a line, as the platform's
// line input does. A final line end does not add an empty line.
std::vector<std::string> splitLines(std::string_view bytes);

Result<std::vector<std::string>> readLines(const std::filesystem::path& path);

// Every line followed by CR LF.
std::string joinCrLf(const std::vector<std::string>& lines);

// Creates the file anew with exactly these bytes (a new file 0660 less the
// umask, an existing one keeps its mode).
Status writeFile(const std::filesystem::path& path, std::string_view bytes);
Status appendFile(const std::filesystem::path& path, std::string_view bytes);
// Writes all of `bytes` to an open descriptor, retrying short and interrupted
// writes; false (errno set) when the rest cannot be written.
bool writeAll(int fd, std::string_view bytes);

// Flushes a folder's entries to disk: a rename, creation or removal in it is
// durable only then. Failures are ignored (not every file system can).
void syncFolder(const std::filesystem::path& folder);

// Writes to a temporary file beside `path`, flushes it to disk and renames it
// over `path`: a reader sees the old file or the new one, never half of one.
// The new file keeps the mode and group of the file it replaces; a file that
// was not there is made 0660 (less the umask).
Status replaceFile(const std::filesystem::path& path, std::string_view bytes);
// The same with the bytes in pieces (a header and a large body), never joined in memory.
Status replaceFile(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces);
// The same, a file that was not there made with `mode` (before the umask);
// replaceFile uses 0660.
Status replaceFileWithMode(const std::filesystem::path& path, std::string_view bytes, unsigned mode);
Status replaceFileWithMode(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces,
                           unsigned mode);

// As replaceFile, without the flush to disk: a reader still sees the old file
// or the new one, never half of one, but a power cut may bring the old one
// back. For answers that can be asked for again at no cost.
Status replaceFileUnflushed(const std::filesystem::path& path, std::string_view bytes);

// Renames a file written aside over `target`, in one step; the renamed file
// first takes the mode and group of the file it replaces, as replaceFile's do.
Status renameOver(const std::filesystem::path& staged, const std::filesystem::path& target);

// replaceFile() for files of one folder: each is written, flushed and renamed
// in turn, and the folder is flushed once after the last rename rather than
// after each. Every file is tried; the first failure is returned.
Status replaceFilesOfOneFolder(const std::filesystem::path& folder,
                               std::initializer_list<std::pair<std::string, std::string_view>> files);

// Reads a file in pieces of at most `pieceSize` bytes.
class PieceReader {
public:
    explicit PieceReader(const std::filesystem::path& path, std::size_t pieceSize = kPieceSize);
    ~PieceReader();
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // False at the end of the file or on a read error (see error()).
    bool next(std::string& piece);
    const std::string& error() const { return error_; }

private:
    std::FILE* file_ = nullptr;
    std::size_t pieceSize_;
    std::string error_;
};

}  // namespace quon
