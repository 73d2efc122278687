#pragma once
// Finding a signed document in the history folder. Each copy is named by the
// serial number of the device that signed it (11 characters), the document's
// 8-digit signature counter and a suffix that says how it was signed:
//
//   nothing       a document named on a command line: no source, no output
//   two chars     a spool job: its printer index in hexadecimal ("00".."FF")
//   digits        an FTP document: its printer index in decimal ("3", "12")
//
// The index picks the output entry of "PrN" for a reprint and the source of
// "fin" for a re-issue. Two digits ("10".."99") fit both kinds. The register
// of FTP copies (driver/engine/jobs/ftp_copy_register.h) lists every FTP copy kept since
// it began, so a copy it lists is an FTP document's and any other of those is
// a spool job's. A copy older than the register is an FTP document's when the
// decimal reading is an FTP source of "fin" and the hexadecimal one is not.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/engine/jobs/ftp_copy_register.h"

namespace quon {

struct HistoryCopy {
    std::string name;          // the document copy; its signature file is "B" + name
    std::optional<int> index;  // the printer index, when the suffix gives one
};

// What tells the two readings of a two-digit suffix apart, for one device.
struct TwoDigitSuffixes {
    std::set<std::string> ftpCopies;   // the names the register lists, lower-cased
    std::string registeredFrom;        // the counter from which on it lists every one; empty without it
    std::vector<std::string> sources;  // the items of "fin"

    // True when the copy `name`, of signature counter `counter`, ends with a
    // decimal index.
    bool decimal(std::string_view name, std::string_view counter, std::string_view suffix) const;
};

// The register of `serial`, and the source list `fileIn`.
TwoDigitSuffixes twoDigitSuffixes(const HistoryPlace& history, const std::string& serial, const std::string& fileIn);

// The index a copy's suffix gives; nothing for a command-line copy, and
// nothing (and not a copy) when the suffix is none of the three forms. Without
// `suffixes`, two characters are hexadecimal.
std::optional<HistoryCopy> readHistoryCopyName(std::string_view name, std::string_view serial,
                                               const TwoDigitSuffixes& suffixes = {});

// The last copy of `serial` in listing order (the highest counter). `fileIn`
// is the source list "fin".
std::optional<HistoryCopy> lastHistoryCopy(const HistoryPlace& history, const std::string& serial,
                                           const std::string& fileIn);

// The copy of `serial` with the 8-digit `counter`.
std::optional<HistoryCopy> historyCopyOf(const HistoryPlace& history, const std::string& serial,
                                         const std::string& counter, const std::string& fileIn);

}  // namespace quon
