#pragma once
// Where things are. The programs and the device component live in the
// program folder; the settings files and the fiscal data in the data folder
// (beside the programs for a portable copy, /var/lib/quon for the Debian
// package); paths the system writes "from the root of the drive" start at the
// drive root; plain names resolve against the current folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace quon {

// The folder of the running executable. Read at the top of a program (and by
// GetBox, which finds the component beside it) and handed down, so that tests
// give the parts below a folder of their own.
std::filesystem::path appFolder();

// The one-line file beside the programs that names the data folder.
inline constexpr const char* kDataFolderFileName = "data-folder";
// The environment variable that names the data folder, over that file.
inline constexpr const char* kDataFolderVariable = "QUON_DATA_DIR";

// Where the settings files and the fiscal data of the programs in
// `programFolder` live: the folder QUON_DATA_DIR names when it is set; else
// the folder named by the first line of `programFolder`/data-folder that is
// not blank (a UTF-8 byte-order mark skipped, blanks around it ignored; a
// relative name counts from the program folder); else the program folder
// itself, so that a copied program folder keeps everything beside the
// programs. Every program, and the device component, finds it so. A
// data-folder file that cannot be read gives its own path, which no program
// can use as a folder: nothing then lands beside the programs by mistake, and
// dataFolderProblem() tells why.
std::filesystem::path dataFolderOf(const std::filesystem::path& programFolder);
// dataFolderOf(appFolder()).
std::filesystem::path dataFolder();

// Why this user cannot read and write in the data folder — the folder, the
// reason, and the group whose members may — or nothing when it can.
std::optional<std::string> dataFolderProblem(const std::filesystem::path& folder);

// The current folder, or the folder named by the environment variable QUON_DRIVE.
std::filesystem::path driveRoot();

// A relative name against the current folder; an absolute one unchanged.
std::filesystem::path resolveRelative(const std::filesystem::path& name);

// A path as Param.ini holds it (Windows-1253 text, as the parameters window
// writes it) named as the file system names it (UTF-8): a source folder
// "Παραστατικά" is found only so. A path that already reads as UTF-8 (plain
// ASCII, a file edited on this machine, a command line) is the file system's
// name as it stands, so that a name mapped twice stays the same.
std::string fileSystemName(std::string_view settingsPath);

// The file `name` in `folder`; when that exact spelling is absent, a file whose
// name differs only in letter case. Nothing when neither exists.
std::optional<std::filesystem::path> findAnyCase(const std::filesystem::path& folder, std::string_view name);

// The path with its file name cut before the first "." of the name (never in
// the folder part): "/a.b/inv.txt" -> "/a.b/inv".
std::filesystem::path cutAtFirstDot(const std::filesystem::path& path);

// Creates every folder up to the last separator of `path` (a path ending in
// "/" names a folder; otherwise the last part is a file name and is not made).
Status makeSurePathExists(std::string_view path);

}  // namespace quon
