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
// "fin" for a re-issue. A suffix of exactly two characters is always read as
// hexadecimal, so an FTP document at index 10 to 99 ("10".."99") reads as a
// spool job's index; lists of more than ten sources are rare, and an index
// beyond the output list makes the interactive reprint ask for the output.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quon {

struct HistoryCopy {
    std::string name;          // the document copy; its signature file is "B" + name
    std::optional<int> index;  // the printer index, when the suffix gives one
};

// The index a copy's suffix gives; nothing for a command-line copy, and
// nothing (and not a copy) when the suffix is none of the three forms.
std::optional<HistoryCopy> readHistoryCopyName(std::string_view name, std::string_view serial);

// The last copy of `serial` in listing order (the highest counter).
std::optional<HistoryCopy> lastHistoryCopy(const std::filesystem::path& historyFolder, const std::string& serial);

// The copy of `serial` with the 8-digit `counter`.
std::optional<HistoryCopy> historyCopyOf(const std::filesystem::path& historyFolder, const std::string& serial,
                                         const std::string& counter);

}  // namespace quon
