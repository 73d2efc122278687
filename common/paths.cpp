/*
 * Finds the folders the programs use and turns names into paths. dataFolderOf() looks at the
 * environment first, then the data-folder file beside the programs, then falls back to the program
 * folder. dataFolderProblem() explains why the folder found cannot be used.
 */
#include "common/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/codec.h"
#include "common/number_text.h"
#include "common/text_file.h"
#include "common/wildcard.h"

namespace quon {
namespace fs = std::filesystem;

fs::path appFolder() {
    std::error_code ec;
    // The link names the running executable; when it cannot be read, the current folder is used
    // instead, or an empty path if that fails too.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

namespace {
std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
}  // namespace

fs::path dataFolderOf(const fs::path& programFolder) {
    if (const char* named = std::getenv(kDataFolderVariable); named && *named) return fs::path(named);
    // A missing file leaves everything beside the programs. One that is there
    // but cannot be read names no folder anybody can use, so that nothing is
    // written beside the programs by mistake and dataFolderProblem() names it.
    const fs::path file = programFolder / kDataFolderFileName;
    auto bytes = readFile(file);
    std::error_code ec;
    // A file that exists but could not be read, or whose existence cannot be checked, gives the
    // file's own path as the folder.
    if (!bytes) return fs::exists(file, ec) || ec ? file : programFolder;
    for (const std::string& line : splitLines(skipByteOrderMark(*bytes))) {
        const std::string_view folder = trimBlanks(line);
        if (folder.empty()) continue;
        // Joining an absolute path gives that path, so "/var/lib/quon" in the file is used as it
        // is.
        return programFolder / fs::path(folder);  // an absolute name stands as it is
    }
    return programFolder;
}

fs::path dataFolder() { return dataFolderOf(appFolder()); }

std::optional<std::string> dataFolderProblem(const fs::path& folder) {
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) == 0) return std::nullopt;
    // errno still holds access()'s reason here, since it is read before stat() and getgrgid_r can
    // change it.
    std::string problem = folder.string() + ": " + std::strerror(errno);
    struct stat st {};
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    if (::stat(folder.c_str(), &st) == 0) {
        const bool named = ::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found;
        // Gives the group's name when the group database has it, and its number otherwise; when
        // stat fails, only the reason is given.
        problem += "; the members of the group " + (named ? std::string(found->gr_name) : std::to_string(st.st_gid)) +
                   " may use it";
    }
    return problem;
}

fs::path driveRoot() {
    if (const char* drive = std::getenv("QUON_DRIVE"); drive && *drive) return fs::path(drive);
    std::error_code ec;
    return fs::current_path(ec);
}

std::string fileSystemName(std::string_view settingsPath) {
    if (isWellFormedUtf8(settingsPath)) return std::string(settingsPath);
    return win1253ToUtf8(settingsPath);
}

fs::path resolveRelative(const fs::path& name) {
    if (name.is_absolute()) return name;
    std::error_code ec;
    return fs::current_path(ec) / name;
}

std::optional<fs::path> findAnyCase(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    fs::path exact = folder / fs::path(name);
    if (fs::exists(exact, ec)) return exact;
    std::string wanted = lowerAscii(name);
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // The first entry in directory order whose name folds to the same ASCII lower case wins;
        // an error while listing ends the search with nothing.
        if (lowerAscii(it->path().filename().string()) == wanted) return it->path();
    }
    return std::nullopt;
}

fs::path cutAtFirstDot(const fs::path& path) {
    std::string name = path.filename().string();
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) return path;
    return path.parent_path() / name.substr(0, dot);
}

Status makeSurePathExists(std::string_view path) {
    std::size_t lastSeparator = path.rfind('/');
    // Only "/" counts as a separator: "inv.txt" and "/inv.txt" need no folder, while "a/b/inv.txt"
    // makes "a/b".
    if (lastSeparator == std::string_view::npos || lastSeparator == 0) return success();
    fs::path folder(std::string(path.substr(0, lastSeparator)));
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Status::failure(folder.string() + ": " + ec.message());
    return success();
}

}  // namespace quon
