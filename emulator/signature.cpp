/*
 * Computes the SHA-1 values that a signature and a Z closing carry, from fixed-width digit fields.
 */
#include "emulator/signature.h"

#include "common/sha1.h"
#include "emulator/device_time.h"

namespace quon::emulator {

Signed signDocument(std::string_view document, const std::string& serial, long long total, int day,
                    const LocalTime& when) {
    std::string totalText = digits(total, 8), dayText = digits(day, 4);
    Sha1 documentOnly, withFields;
    documentOnly.update(document);
    // The fields are fed one after another with no separators, so the hash covers the document,
    // serial, 8-digit total, 4-digit day and minute-precision time.
    withFields.update(document)
        .update(serial)
        .update(totalText)
        .update(dayText)
        .update(yymmdd(when))
        .update(hhmm(when));
    Signed s;
    s.digest = documentOnly.finishHex();
    s.hash = withFields.finishHex();
    s.line = s.hash + " " + dayText + " " + totalText + " " + yymmddhhmm(when) + " " + serial;
    s.qr = serial + ";" + yymmddhhmm(when) + ";" + totalText + ";" + dayText + ";" + s.hash;
    return s;
}

std::string zHash(const std::vector<std::string>& signatureLines, const std::string& serial, int zNumber,
                  const LocalTime& when) {
    Sha1 sha;
    // Each line is followed by CRLF before the serial, 4-digit Z number and time are appended.
    for (const auto& line : signatureLines) sha.update(line).update("\r\n");
    return sha.update(serial).update(digits(zNumber, 4)).update(yymmdd(when)).update(hhmm(when)).finishHex();
}

}  // namespace quon::emulator
