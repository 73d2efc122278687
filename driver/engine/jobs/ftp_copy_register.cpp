#include "driver/engine/jobs/ftp_copy_register.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file_lock.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/engine/jobs/history.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr const char* kRegisterEnd = ".ftp";
constexpr const char* kLockName = "register.lock";
// Each holder only reads or writes a few lines.
constexpr auto kLockWait = std::chrono::seconds(5);

Status failedOn(const fs::path& path, int err) { return Status::failure(path.string() + ": " + std::strerror(err)); }

bool isCounter(std::string_view text) {
    if (text.size() != 8) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// True when the file's last byte is not a line end (a line cut short).
bool endsInsideALine(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) return false;
    char last = 0;
    return ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
}

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// The register files of `serial` in `folder`: in any letter case, or (for
// the engine, at every copy it keeps) the exact spelling only, without
// listing a folder of thousands of copies.
std::vector<fs::path> registersIn(const fs::path& folder, const std::string& serial, bool anyCase) {
    const std::string name = ftpCopyRegisterName(serial);
    std::vector<fs::path> found;
    if (!anyCase) {
        if (present(folder / name)) found.push_back(folder / name);
        return found;
    }
    for (const std::string& file : listFiles(folder, name)) found.push_back(folder / file);
    return found;
}

// Where the register of `serial` lies among the records: the one there in
// whatever letter case, or the name it gets.
fs::path recordOf(const HistoryPlace& p, const std::string& serial) {
    const fs::path exact = p.registers / ftpCopyRegisterName(serial);
    if (present(exact)) return exact;
    const std::vector<fs::path> other = registersIn(p.registers, serial, true);
    return other.empty() ? exact : other.front();
}

Result<FileLock> lockRegisters(const HistoryPlace& p) {
    if (Status made = makePrivateFolder(p.registers); !made) return Result<FileLock>::failure(made.error());
    return FileLock::acquire(p.registers / kLockName, kLockWait);
}

// A register an earlier version kept in the history folder joins the one in
// the records (its lines first: they are the older ones) and leaves the
// history folder. A move cut short leaves lines twice, which reads the same.
Status adoptOld(const HistoryPlace& p, const std::string& serial, bool anyCase) {
    if (registersIn(p.folder, serial, anyCase).empty()) return success();
    auto held = lockRegisters(p);
    if (!held) return Status::failure(held.error());
    const std::vector<fs::path> old = registersIn(p.folder, serial, anyCase);  // another process may have moved it
    if (old.empty()) return success();
    std::string text;
    for (const fs::path& file : old) {
        auto lines = readFile(file);
        if (!lines) return Status::failure(lines.error());
        text += *lines;
        if (!text.empty() && text.back() != '\n') text += kCrLf;
    }
    const fs::path record = recordOf(p, serial);
    if (present(record)) {
        auto lines = readFile(record);
        if (!lines) return Status::failure(lines.error());
        text += *lines;
    }
    if (Status written = replacePrivateFile(record, text); !written) return written;
    for (const fs::path& file : old) {
        std::error_code ec;
        if (!fs::remove(file, ec) && ec) return failedOn(file, ec.value());
    }
    return success();
}

// The start, with the lock held.
Status startLocked(const fs::path& record, const std::string& signature) {
    if (present(record)) return success();
    const std::string counter = historyCounter(signature);
    if (!isCounter(counter)) return success();  // nothing it could answer for
    return replacePrivateFile(record, counter + std::string(kCrLf));
}

void readInto(FtpCopyRegister& reg, const fs::path& file) {
    for (std::string& line : splitLines(ReadWholeFile(file))) {
        if (isCounter(line)) {
            if (reg.from.empty() || line < reg.from) reg.from = line;
        } else if (!line.empty()) {
            reg.names.push_back(std::move(line));
        }
    }
}

}  // namespace

fs::path ftpCopyRegisterFolder(const fs::path& appFolder) { return appFolder / "FtpCopies"; }

std::string ftpCopyRegisterName(const std::string& serial) { return "B" + serial + kRegisterEnd; }

Status startFtpCopyRegister(const HistoryPlace& p, const std::string& signature) {
    if (p.registers.empty()) return success();
    const std::string serial = historySerial(signature);
    if (Status adopted = adoptOld(p, serial, false); !adopted) return adopted;
    if (present(recordOf(p, serial))) return success();
    auto held = lockRegisters(p);
    if (!held) return Status::failure(held.error());
    return startLocked(recordOf(p, serial), signature);
}

Status registerFtpCopy(const HistoryPlace& p, const std::string& signature, const std::string& copyName) {
    if (p.registers.empty()) return Status::failure("no folder for the register of FTP copies");
    const std::string serial = historySerial(signature);
    if (Status adopted = adoptOld(p, serial, false); !adopted) return adopted;
    auto held = lockRegisters(p);
    if (!held) return Status::failure(held.error());
    const fs::path record = recordOf(p, serial);
    if (Status started = startLocked(record, signature); !started) return started;
    const int fd = openPrivateDescriptor(record, O_RDWR | O_APPEND);
    if (fd < 0) return failedOn(record, errno);
    // After a crash in the middle of a line, this name starts a line of its own.
    const std::string line = (endsInsideALine(fd) ? std::string(kCrLf) : std::string()) + copyName + std::string(kCrLf);
    bool ok = writeAll(fd, line) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok ? success() : failedOn(record, err);
}

FtpCopyRegister readFtpCopyRegister(const HistoryPlace& p, const std::string& serial) {
    FtpCopyRegister reg;
    if (serial.empty() || p.registers.empty()) return reg;
    // When the old one cannot be moved now, it is read where it lies.
    (void)adoptOld(p, serial, true);
    for (const fs::path& file : registersIn(p.folder, serial, true)) readInto(reg, file);
    for (const fs::path& file : registersIn(p.registers, serial, true)) readInto(reg, file);
    return reg;
}

std::optional<fs::path> ftpCopyRegisterFile(const HistoryPlace& p, const std::string& serial) {
    if (serial.empty() || p.registers.empty()) return std::nullopt;
    (void)adoptOld(p, serial, true);  // one left where it lies goes with the history's own files
    const std::vector<fs::path> found = registersIn(p.registers, serial, true);
    if (found.empty()) return std::nullopt;
    return found.front();
}

Result<bool> deleteFtpCopyRegister(const HistoryPlace& p, const std::string& serial) {
    if (serial.empty() || p.registers.empty()) return false;
    if (registersIn(p.registers, serial, true).empty() && registersIn(p.folder, serial, true).empty()) return false;
    auto held = lockRegisters(p);
    if (!held) return Result<bool>::failure(held.error());
    bool deleted = false;
    for (const fs::path& folder : {p.registers, p.folder}) {
        for (const fs::path& file : registersIn(folder, serial, true)) {
            std::error_code ec;
            if (fs::remove(file, ec)) deleted = true;
            else if (ec)
                return Result<bool>::failure(file.string() + ": " + ec.message());
        }
    }
    return deleted;
}

}  // namespace quon
