#pragma once
// Exactly-once signing. Before a document goes to the device, the component
// writes down (fsynced) what it is about to sign and the device's total
// counter before it; the entry is cleared once the device's answer is in.
// An entry still open at the next signing on that port means an answer was
// lost (timeout, dropped link, the program killed): the device's last
// signature then tells whether that document was signed, and its files can
// be written from the copy kept here.
//
// A signed document whose signature files the folder would not take (full,
// missing) leaves the signing journal for a file of its own, kept until its
// files are written: the next document gets its own entry and its own
// answer, and an earlier document's files never fail a later one.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/device/ibox.h"
#include "common/file_lock.h"
#include "common/result.h"

namespace quon::component {

struct JournalEntry {
    std::string id;              // the signing's ID, sent with it: the device keeps it with the signature
    std::string documentDigest;  // SHA-1 of the document bytes, 40 upper-case hex digits
    long long totalBefore = 0;   // the device's total counter before this signing
    std::string serial;          // the device that was asked
    ERecord record;              // the economic data to write beside it
    std::string document;        // the bytes sent for signing
};

// A signed document whose files still wait to be written.
struct UnwrittenFiles {
    std::string signature;  // the 77-character signature line
    long long zNumber = 0;  // the Z that closes its day
    ERecord record;
    std::string document;  // the bytes as signed
};

// What a caller is told when another process keeps the port (UTF-8).
std::string portBusyText(const std::string& port);

class SignJournal {
public:
    // Held while one signing or Z runs on a port: the driver and the tool may
    // sign on the same device, and each must see the other's entry whole.
    // The wait is bounded: a holder's exchange with the device is bounded by
    // the link's time-outs, and one that never lets go (a process stopped in
    // a debugger) makes the device busy for the others, never stuck.
    class PortLock {
    public:
        static constexpr std::chrono::milliseconds kWait{60'000};

        PortLock(const SignJournal& journal, const std::string& port, std::chrono::milliseconds wait = kWait);
        // False when another process held the port all the wait long.
        bool held() const { return held_; }

    private:
        std::optional<FileLock> lock_;
        bool held_ = true;
    };

    explicit SignJournal(std::filesystem::path folder);

    // Records a signing about to start; durable when this returns success.
    Status open(const std::string& port, const JournalEntry& entry);
    // The open entry of a port. An unreadable or damaged entry is reported as
    // an error, never taken as "nothing pending".
    Result<std::optional<JournalEntry>> pending(const std::string& port) const;
    Status clear(const std::string& port);
    // Moves a damaged entry out of the way (kept beside, as ".damaged"), so
    // that one bad file does not stop all signing.
    Status setAside(const std::string& port);

    // A signed document whose files could not be written; durable when this
    // returns success. One file per signature, named by the device's serial
    // number and total counter.
    Status keepUnwritten(const std::string& signature, long long zNumber, const ERecord& record,
                         std::string_view document);
    // The documents waiting for their files, oldest signature first.
    std::vector<std::filesystem::path> unwritten() const;
    Result<UnwrittenFiles> readUnwritten(const std::filesystem::path& file) const;
    Status clearUnwritten(const std::filesystem::path& file);

    // The Z being closed on a port, journaled the same way: a Z whose answer
    // was lost must not close a second day when it is asked for again.
    Status openZ(const std::string& port, long long zNumber);
    std::optional<long long> pendingZ(const std::string& port) const;
    Status clearZ(const std::string& port);

private:
    std::filesystem::path fileOf(const std::string& port) const;
    std::filesystem::path zFileOf(const std::string& port) const;
    std::filesystem::path folder_;
};

}  // namespace quon::component
