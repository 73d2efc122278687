#pragma once
// What became of each Z of a device at the tax server, kept in the
// component's Uploads folder and shared by every process that uploads (the
// driver's manual update, one quonUpdater or two):
//   <serial>.sent            the "_c.txt" names the server has, one a line
//   <serial>.lock            held by the process sending that device's files
//   Refused/<name>.answer    a Z the server refused for good, set aside: the
//                            server's answer. Deleting it sends the Z again.
// The ledger is only read and changed under the lock, and replaced whole, so
// two uploaders never send one Z twice nor lose each other's entries.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_lock.h"
#include "common/result.h"

namespace quon::component {

class UploadLedger {
public:
    UploadLedger(std::filesystem::path uploadFolder, std::string serial);

    // The device's lock, within `wait`; a failure tells that another
    // process is sending (or why the lock file cannot be made).
    Result<FileLock> lock(std::chrono::milliseconds wait) const;

    std::vector<std::string> sent() const;
    bool setAside(const std::string& zFile) const;
    // The device's Zs the server refused for good.
    std::vector<std::string> setAsideNames() const;

    // Adds a name to the sent list (once), replacing the file whole.
    Status noteSent(const std::string& zFile) const;
    // Sets a Z aside with the server's answer beside it.
    Status setAside(const std::string& zFile, const std::string& answer) const;

    std::filesystem::path refusedFolder() const { return folder_ / "Refused"; }
    std::filesystem::path answerFile(const std::string& zFile) const;

private:
    std::filesystem::path sentFile() const;
    Result<std::vector<std::string>> readSent() const;

    std::filesystem::path folder_;
    std::string serial_;
};

}  // namespace quon::component
