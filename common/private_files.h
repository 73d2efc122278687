#pragma once
// The program's own records — signature files, the history, journals, the
// spool — are for its user alone: folders 0700, files 0600. Outputs meant for
// other programs (print files, result files) are not made here; they follow
// the umask.
//
// A folder made 0755 by an older version is tightened the next time it is
// used. A folder the program does not own, or a file system without
// permissions, stays as it is and is still used.

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "common/result.h"

namespace quon {

// Makes `folder` (and any missing parents) 0700, and takes the group's and
// others' rights from it when it is already there. Fails only when the folder
// cannot be made.
Status makePrivateFolder(const std::filesystem::path& folder);

// replaceFile() with a new file of mode 0600.
Status replacePrivateFile(const std::filesystem::path& path, std::string_view bytes);
// The same with the bytes in pieces, never joined in memory.
Status replacePrivateFile(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces);

// Copies `from` over `to`, which ends up 0600.
Status copyPrivateFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates or truncates `path` with mode 0600 and opens it for binary writing
// (fopen "wb"); nullptr with errno set on failure.
std::FILE* openPrivateFile(const std::filesystem::path& path);

// open(2) of a file created with mode 0600 (O_CREAT is added).
int openPrivateDescriptor(const std::filesystem::path& path, int flags);

}  // namespace quon
