#include "common/wildcard.h"

#include <algorithm>

#include "common/number_text.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Iterative glob with backtracking to the last "*": linear in practice and
// never recursive, so a long name cannot exhaust the stack.
bool globMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

template <class Keep>
std::vector<std::string> list(const fs::path& folder, Keep keep) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (keep(*it)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lessIgnoringCase(a, b); });
    return names;
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (globMatch(pattern, name)) return true;
    // A final ".*" also matches a name without any extension ("*.*", "inv.*").
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return globMatch(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool lessIgnoringCase(std::string_view a, std::string_view b) {
    // Byte by byte, without copies: listings of thousands of files sort often.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto fa = static_cast<unsigned char>(fold(a[i])), fb = static_cast<unsigned char>(fold(b[i]));
        if (fa != fb) return fa < fb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // a stable order for names that differ only in case
}

std::vector<std::string> listFiles(const fs::path& folder, std::string_view pattern) {
    return list(folder, [&](const fs::directory_entry& e) {
        std::error_code ec;
        return e.is_regular_file(ec) && wildcardMatch(pattern, e.path().filename().string());
    });
}

std::vector<std::string> listFolders(const fs::path& folder) {
    return list(folder, [](const fs::directory_entry& e) {
        std::error_code ec;
        return e.is_directory(ec);
    });
}

}  // namespace quon
