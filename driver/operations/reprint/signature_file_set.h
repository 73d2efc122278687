#pragma once
// The signature files of one document as the reader shows them: the
// document "_a.txt", its signature "_b.txt", its economic data "_e.txt",
// and a day's Z signature "_c.txt" from the same folder. Document files are
// named by a common prefix, a 4-digit day counter and the suffix, so "<" and
// ">" move to the day's previous and next document.

#include <filesystem>
#include <optional>

namespace quon {

struct SignatureFileSet {
    std::filesystem::path a, b, c, e;  // File2Edit_a, File2Edit_b, File2Edit_c, File2Edit_e
};

// From a file chosen in the signature-file list: nothing unless its name holds
// "_a.txt", "_b.txt", "_c.txt" or "_e.txt". The "_b" and "_e" paths follow
// from the "_a" path; "_c" is the first "*_c.txt" file of the folder.
std::optional<SignatureFileSet> signatureFilesFor(const std::filesystem::path& chosen);

// The document `step` places away (-1 for "<", +1 for ">"); "_c" stays.
// Nothing when the "_a" name has no "_a.txt".
std::optional<SignatureFileSet> neighbourDocument(const SignatureFileSet& shown, int step);

}  // namespace quon
