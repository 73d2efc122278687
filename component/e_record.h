#pragma once
// The economic data of a document (the e-record) and its line in the "_e.txt"
// signature file.
//
// A document carries its data in one line of fields split by the configured
// delimiter (Param2.ini's "[delimiter]", "/" by design):
//   type / net A / net B / net C / net D / net E / VAT A / VAT B / VAT C / VAT D / total
// The type is free text; the other ten fields are amounts with "." or "," as
// the decimal point. The last such line of the document counts, so a data line
// at the foot of the document wins over any look-alike in its body.

#include <optional>
#include <string>
#include <string_view>

#include "common/device/ibox.h"

namespace quon::component {

inline constexpr int kERecordFieldCount = 11;

// The data line of the document parsed into `record`; the 0-based number of
// that line, or -1 when the text holds none (or the delimiter is empty).
long parseERecord(std::string_view documentText, std::string_view delimiter, ERecord& record);

// Where a signed document's e-record came from, written beside its signature.
struct ERecordLine {
    std::string serial;          // device serial number
    std::string dateTime;        // YYMMDDHHMM of the signature
    std::string totalCounter;    // 8 digits
    std::string dayCounter;      // 4 digits
    ERecord record;
};

// One line, fields split by ";", amounts with two decimals, ended by CR LF.
std::string formatERecordLine(const ERecordLine& line);
// The first line of an "_e.txt" file, or nothing when it is not one.
std::optional<ERecordLine> parseERecordLine(std::string_view fileText);

}  // namespace quon::component
