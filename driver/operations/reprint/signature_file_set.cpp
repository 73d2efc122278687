/*
 * Turns a chosen signature file into the paths of its whole document, and steps from one document
 * to another by its counter. signatureFilesFor finds which suffix the chosen name holds and
 * rewrites it to the "_a.txt" name. documentSet then derives the "_b" and "_e" names from that,
 * and the "_c" path comes from the folder listing. neighbourDocument reads the four digits before
 * "_a.txt", adds the step and rebuilds the set with the same prefix. It does not check that the
 * new files exist.
 */
#include "driver/operations/reprint/signature_file_set.h"

#include <array>
#include <string>

#include "common/number_text.h"
#include "common/wildcard.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// The first suffix in this order that the name holds is the one used, so a name holding two is
// judged by the earlier one.
constexpr std::array<const char*, 4> kSuffixes{"_a.txt", "_b.txt", "_c.txt", "_e.txt"};
constexpr std::size_t kCounterDigits = 4;

// `name` with the last `from` replaced by `to`.
std::string withSuffix(const std::string& name, const std::string& from, const std::string& to) {
    std::string result = name;
    // Only the last occurrence is replaced, and a name without `from` comes back unchanged; e.g.
    // "X0012_b.txt" with "_b.txt" to "_a.txt" gives "X0012_a.txt".
    if (std::size_t at = result.rfind(from); at != std::string::npos) result.replace(at, from.size(), to);
    return result;
}

SignatureFileSet documentSet(const fs::path& folder, const std::string& aName) {
    SignatureFileSet set;
    set.a = folder / aName;
    set.b = folder / withSuffix(aName, "_a.txt", "_b.txt");
    set.e = folder / withSuffix(aName, "_a.txt", "_e.txt");
    return set;
}

}  // namespace

std::optional<SignatureFileSet> signatureFilesFor(const fs::path& chosen) {
    const std::string name = chosen.filename().string();
    for (const char* suffix : kSuffixes) {
        if (name.find(suffix) == std::string::npos) continue;
        const fs::path folder = chosen.parent_path();
        SignatureFileSet set = documentSet(folder, withSuffix(name, suffix, "_a.txt"));
        const auto days = listFiles(folder, "*_c.txt");
        // With no "_c.txt" file in the folder, `c` stays an empty path.
        if (!days.empty()) set.c = folder / days.front();
        return set;
    }
    return std::nullopt;
}

std::optional<SignatureFileSet> neighbourDocument(const SignatureFileSet& shown, int step) {
    const std::string name = shown.a.filename().string();
    const std::size_t at = name.rfind("_a.txt");
    // The four counter digits must fit before "_a.txt"; a shorter name gives nothing.
    if (at == std::string::npos || at < kCounterDigits) return std::nullopt;
    const std::string prefix = name.substr(0, at - kCounterDigits);
    // Digits that do not parse count as 0. E.g. "INV0012_a.txt" gives prefix "INV" and counter 12,
    // and step +1 then builds "INV0013_a.txt".
    const long long counter = parseWholeNumber(name.substr(at - kCounterDigits, kCounterDigits)).value_or(0);
    SignatureFileSet next = documentSet(shown.a.parent_path(),
                                        prefix + formatPattern(counter + step, "0000") + "_a.txt");
    next.c = shown.c;
    return next;
}

}  // namespace quon
