#pragma once
// How the device signs: the hash, the 77-character signature line, the QR
// data, and the Z hash over a day's signatures (COMMANDS.md, "Signature").

#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"

namespace quon::emulator {

struct Signed {
    std::string digest;  // SHA-1 of the document alone
    std::string hash;    // SHA-1 of the document and the signature's fields
    std::string line;    // the 77 characters
    std::string qr;
};

Signed signDocument(std::string_view document, const std::string& serial, long long total, int day,
                    const LocalTime& when);

std::string zHash(const std::vector<std::string>& signatureLines, const std::string& serial, int zNumber,
                  const LocalTime& when);

}  // namespace quon::emulator
