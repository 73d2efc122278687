#pragma once
// The ".bat" hook of a source: a script beside the document, named like it up
// to the first "." of its file name, that prepares the document before it is
// taken. It runs with the driver's rights, so only a script that nobody else
// can have put there or changed is run, and never for longer than a limit.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/platform.h"

namespace quon {

inline constexpr std::chrono::seconds kHookTimeLimit{30};

// "/pos/inv.txt" -> "/pos/inv.bat" (cut in the file name, not in the folder).
std::filesystem::path hookOf(const std::string& source);

// A file named like a hook (".bat" in any letter case) is never a document.
bool isHookFile(std::string_view path);

// Why the hook may not run, for the operator (empty when it may): it must be
// a regular file owned by the driver's user or root that neither its group
// nor others may write; a link to it must be the driver's user's or root's
// too.
std::string hookRefusal(const std::filesystem::path& hook);

// Runs the hook, when there is one, with /bin/sh and waits at most `limit`.
// The text for the operator when it was refused or ended at the limit
// (empty otherwise; its exit code is not looked at).
std::string runHook(const std::filesystem::path& hook, IProcessRunner& runner, std::chrono::milliseconds limit);

}  // namespace quon
