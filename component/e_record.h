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
//
// Amounts are read as decimals into whole cents, never through a binary
// fraction. The record keeps two decimals: an amount written with more is
// rounded to the cent, a tie to the even cent ("0.125" is 0.12, "0.135" is
// 0.14). The document is signed whatever its data line says, so refusing the
// line would leave its record empty (or take an earlier look-alike line);
// rounding moves it by half a cent at most, and rounding ties to even adds
// no bias to the day's sums built from these records.

#include <optional>
#include <string>
#include <string_view>

#include "common/device/ibox.h"

namespace quon::component {

inline constexpr int kERecordFieldCount = 11;

// An amount as the data line writes it, in cents; nothing when the text is
// not an amount or does not fit.
std::optional<Cents> parseAmount(std::string_view text);
// Cents as the record writes them: "-" for a negative amount, the whole
// units, "." and two decimals ("12.40", "-0.05", "0.00").
std::string amountText(Cents amount);

// The data line of the document parsed into `record`; the 0-based number of
// that line, or -1 when the text holds none (or the delimiter is empty).
long parseERecord(std::string_view documentText, std::string_view delimiter, ERecord& record);

// Where a signed document's e-record came from, written beside its signature.
struct ERecordLine {
    std::string serial;        // device serial number
    std::string dateTime;      // YYMMDDHHMM of the signature
    std::string totalCounter;  // 8 digits
    std::string dayCounter;    // 4 digits
    ERecord record;
};

// One line, fields split by ";", amounts with two decimals, ended by CR LF.
std::string formatERecordLine(const ERecordLine& line);
// The first line of an "_e.txt" file, or nothing when it is not one.
std::optional<ERecordLine> parseERecordLine(std::string_view fileText);

}  // namespace quon::component
