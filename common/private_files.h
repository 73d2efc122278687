#pragma once
// The shop's records — settings, signature files, the history, journals, the
// spool — belong to the shop: the staff who run the programs share them
// through the group of the data folder (quon for the Debian package), and
// nobody else may read them. Folders the programs make are 2770 (setgid: what
// is made inside keeps the folder's group), files 0660, and every program
// starts with the umask 007 (useShopFileModes) so that what it makes any
// other way is never readable by others either.
//
// An existing file keeps its mode (and its group) when it is replaced: a
// setting the administrator made 0640 stays so. An existing folder of this
// user loses the others' rights, nothing more. A folder the program does not
// own, or a file system without permissions, stays as it is and is still
// used.

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "common/result.h"

namespace quon {

// The mode of a folder the programs make, and of a file they make (before
// the umask, which the programs set to 007).
inline constexpr unsigned kShopFolderMode = 02770;
inline constexpr unsigned kShopFileMode = 0660;
inline constexpr unsigned kShopUmask = 007;

// Sets the program's umask to 007: the group keeps its rights, others get none.
void useShopFileModes();

// Makes `folder` (and any missing parents) 2770, and takes the others' rights
// from it when it is already there and this user's. Fails only when the
// folder cannot be made.
Status makePrivateFolder(const std::filesystem::path& folder);

// replaceFile(): a new file 0660, a replaced one keeps its mode.
Status replacePrivateFile(const std::filesystem::path& path, std::string_view bytes);
// The same with the bytes in pieces, never joined in memory.
Status replacePrivateFile(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces);

// Copies `from` over `to`: a new `to` is 0660, an existing one keeps its mode.
Status copyPrivateFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates (0660) or truncates `path` and opens it for binary writing
// (fopen "wb"); nullptr with errno set on failure.
std::FILE* openPrivateFile(const std::filesystem::path& path);

// open(2) of a file created with mode 0660 (O_CREAT is added).
int openPrivateDescriptor(const std::filesystem::path& path, int flags);

}  // namespace quon
