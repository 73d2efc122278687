#include "common/settings/service_codes.h"

#include <openssl/crypto.h>

#include "common/number_text.h"
#include "common/text_file.h"

namespace quon {

ServiceCodes loadServiceCodes(const std::filesystem::path& appFolder) {
    ServiceCodes codes;
    auto lines = readLines(appFolder / kServiceCodesFileName);
    if (!lines.ok()) return codes;
    for (const std::string& line : *lines) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = trim(std::string_view(line).substr(0, equals));
        const std::string value = trim(std::string_view(line).substr(equals + 1));
        // An empty code would let anyone in: it keeps the delivered one.
        if (value.empty()) continue;
        std::string* code = name == "technician" ? &codes.technician
                            : name == "master"   ? &codes.master
                            : name == "service"  ? &codes.service
                                                 : nullptr;
        if (code) *code = value;
    }
    return codes;
}

bool codeMatches(std::string_view typed, std::string_view code) {
    return typed.size() == code.size() && CRYPTO_memcmp(typed.data(), code.data(), code.size()) == 0;
}

}  // namespace quon
