#include "component/document_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/device/document_texts.h"
#include "common/unique_fd.h"

namespace quon::component {
namespace {

DocumentFile fault(DocumentFault kind, std::string why, std::uintmax_t size = 0) {
    DocumentFile file;
    file.fault = kind;
    file.size = size;
    file.why = std::move(why);
    return file;
}

DocumentFile fromErrno(int err) {
    if (err == ENOENT || err == ENOTDIR) return fault(DocumentFault::Missing, std::strerror(err));
    return fault(DocumentFault::Unreadable, std::strerror(err));
}

// What the file type of a stat is, for the texts.
std::filesystem::file_type typeOf(mode_t mode) {
    if (S_ISDIR(mode)) return std::filesystem::file_type::directory;
    if (S_ISFIFO(mode)) return std::filesystem::file_type::fifo;
    if (S_ISCHR(mode)) return std::filesystem::file_type::character;
    if (S_ISBLK(mode)) return std::filesystem::file_type::block;
    if (S_ISSOCK(mode)) return std::filesystem::file_type::socket;
    return std::filesystem::file_type::unknown;
}

// A file that is no document, or one over the limit; nothing wrong otherwise.
std::optional<DocumentFile> refused(const struct stat& st, std::uintmax_t maxBytes) {
    if (!S_ISREG(st.st_mode)) return fault(DocumentFault::NotAFile, std::string(fileKindText(typeOf(st.st_mode))));
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) return fault(DocumentFault::TooLarge, {}, size);
    return std::nullopt;
}

}  // namespace

DocumentFile readDocumentFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    // Looked at before it is opened: opening a FIFO or a device may block or act.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fromErrno(errno);
    if (auto no = refused(st, maxBytes)) return *no;

    // Non-blocking, and looked at again through the descriptor: the name may
    // have been given to something else in between.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return fromErrno(errno);
    if (::fstat(fd.get(), &st) != 0) return fromErrno(errno);
    if (auto no = refused(st, maxBytes)) return *no;

    // Read into a buffer of the file's size: growing one as it fills would
    // hold up to three times the document at once.
    DocumentFile file;
    file.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == file.bytes.size()) {
            // Still growing: take what comes, within the limit.
            char probe[65536];
            ssize_t more = ::read(fd.get(), probe, sizeof probe);
            if (more < 0 && errno == EINTR) continue;
            if (more < 0) return fromErrno(errno);
            if (more == 0) break;
            if (got + static_cast<std::size_t>(more) > maxBytes)
                return fault(DocumentFault::TooLarge, {}, got + static_cast<std::size_t>(more));
            file.bytes.append(probe, static_cast<std::size_t>(more));
            got = file.bytes.size();
            continue;
        }
        ssize_t n = ::read(fd.get(), file.bytes.data() + got, file.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fromErrno(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    file.bytes.resize(got);
    file.size = got;
    return file;
}

}  // namespace quon::component
