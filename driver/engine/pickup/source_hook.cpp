/*
 * Finds, checks and runs the script that prepares a source: hookOf names it, hookRefusal decides
 * from stat data whether it may run, and runHook joins the two, returning operator text only for a
 * refusal or a timeout.
 */
#include "driver/engine/pickup/source_hook.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/paths.h"

namespace quon {

namespace {

constexpr const char* kHookName = "Το αρχείο προετοιμασίας ";
constexpr const char* kNotRun = " δεν εκτελέστηκε: ";
constexpr const char* kNotYours = "ανήκει σε άλλον χρήστη";
constexpr const char* kWritableByOthers = "μπορούν να το αλλάξουν και άλλοι χρήστες";
constexpr const char* kNotAFile = "δεν είναι κανονικό αρχείο";
constexpr const char* kEnded = " διακόπηκε: δεν τελείωσε μέσα σε ";
constexpr const char* kSeconds = " δευτερόλεπτα";

// Root or the driver's effective user; a script of any other owner is refused.
bool ownedByUsOrRoot(const struct stat& st) { return st.st_uid == 0 || st.st_uid == ::geteuid(); }

}  // namespace

std::filesystem::path hookOf(const std::string& source) { return cutAtFirstDot(source).string() + ".bat"; }

bool isHookFile(std::string_view path) {
    if (path.size() < 4) return false;
    std::string end(path.substr(path.size() - 4));
    // Only ASCII letters are lowered, so "DOC.BaT" counts as a hook.
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".bat";
}

std::string hookRefusal(const std::filesystem::path& hook) {
    struct stat link {
    }, target{};
    const std::string prefix = kHookName + hook.string() + kNotRun;
    // lstat judges the link itself and stat what it points to; a dangling link fails stat and is
    // reported as not a regular file.
    if (::lstat(hook.c_str(), &link) != 0 || ::stat(hook.c_str(), &target) != 0) return prefix + kNotAFile;
    if (!S_ISREG(target.st_mode)) return prefix + kNotAFile;
    if (!ownedByUsOrRoot(target) || !ownedByUsOrRoot(link)) return prefix + kNotYours;
    if (target.st_mode & (S_IWGRP | S_IWOTH)) return prefix + kWritableByOthers;
    return {};
}

std::string runHook(const std::filesystem::path& hook, IProcessRunner& runner, std::chrono::milliseconds limit) {
    struct stat st {};
    if (::stat(hook.c_str(), &st) != 0) return {};  // no hook (a dangling link is none either)
    if (std::string refusal = hookRefusal(hook); !refusal.empty()) return refusal;
    const auto outcome = runner.runAndWaitAtMost("/bin/sh", {hook.string()}, limit);
    if (!outcome.timedOut) return {};
    const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(limit).count();
    std::string shown = std::to_string(seconds);
    // Trailing zeros are cut from the seconds: 30000 ms gives "30.000000", then "30.", then "30";
    // 1500 ms gives "1.5".
    shown.erase(shown.find_last_not_of('0') + 1);
    if (!shown.empty() && shown.back() == '.') shown.pop_back();
    return kHookName + hook.string() + kEnded + shown + kSeconds;
}

}  // namespace quon
