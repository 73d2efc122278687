/*
 * Loads the technician, master and service codes from a "name = code" file over the delivered
 * codes in ServiceCodes, and compares a typed code against one. Each line is split at its first
 * "=", and both sides are trimmed. Lines without "=", unknown names and empty codes are reported
 * through logUnusableLines and leave the code as it was. A file that cannot be read leaves every
 * delivered code, and nothing is logged.
 */
#include "common/settings/service_codes.h"

#include <openssl/crypto.h>

#include "common/number_text.h"
#include "common/settings/settings_lines.h"
#include "common/text_file.h"

namespace quon {

ServiceCodes loadServiceCodes(const std::filesystem::path& appFolder) {
    ServiceCodes codes;
    const std::filesystem::path file = appFolder / kServiceCodesFileName;
    auto lines = readSettingsLines(file);
    if (!lines.ok()) return codes;
    std::vector<std::string> problems;
    std::size_t lineNumber = 0;
    // The reports never hold a value: they are codes.
    for (const std::string& line : *lines) {
        // Blank lines are still counted, so reported numbers match the file's lines.
        ++lineNumber;
        if (trim(line).empty()) continue;
        // Only the first "=" splits the line, so a code may itself contain "=".
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            problems.push_back(unusableLine(file, lineNumber, "no \"name = code\"; the line is ignored"));
            continue;
        }
        const std::string name = trim(std::string_view(line).substr(0, equals));
        const std::string value = trim(std::string_view(line).substr(equals + 1));
        // Names are matched exactly, in lower case, after trimming.
        std::string* code = name == "technician" ? &codes.technician
                            : name == "master"   ? &codes.master
                            : name == "service"  ? &codes.service
                                                 : nullptr;
        if (!code) {
            problems.push_back(unusableLine(file, lineNumber, "no code is named so; the line is ignored"));
            continue;
        }
        // An empty code would let anyone in: it keeps the delivered one.
        if (value.empty()) {
            problems.push_back(unusableLine(file, lineNumber, "an empty code; the delivered one stays"));
            continue;
        }
        *code = value;
    }
    logUnusableLines(file, problems);
    return codes;
}

bool codeMatches(std::string_view typed, std::string_view code) {
    // Codes of different length are refused at once; equal-length ones are compared in time that
    // does not depend on where they differ.
    return typed.size() == code.size() && CRYPTO_memcmp(typed.data(), code.data(), code.size()) == 0;
}

}  // namespace quon
