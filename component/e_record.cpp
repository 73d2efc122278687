#include "component/e_record.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "common/number_text.h"
#include "common/text_file.h"

namespace quon::component {
namespace {

std::vector<std::string_view> splitOn(std::string_view text, std::string_view delimiter) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
}

// A field of the e-file line must not hold the separator or a line end.
std::string cleanField(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ';' && c != '\r' && c != '\n') out += c;
    return out;
}

}  // namespace

// Optional sign, digits, one "." or "," decimal point. Thousands separators
// are not accepted: "1.234,50" is ambiguous, and a wrong amount on a tax
// record is worse than none.
std::optional<Cents> parseAmount(std::string_view field) {
    std::string_view text = trimView(field);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    Cents units = 0;
    std::string decimals;
    bool digits = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                decimals += c;
            } else if (__builtin_mul_overflow(units, Cents{10}, &units) ||
                       __builtin_add_overflow(units, Cents{c - '0'}, &units)) {
                return std::nullopt;
            }
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    decimals.resize(std::max<std::size_t>(decimals.size(), 2), '0');
    Cents cents = 0;
    if (__builtin_mul_overflow(units, Cents{100}, &cents) ||
        __builtin_add_overflow(cents, Cents{(decimals[0] - '0') * 10 + (decimals[1] - '0')}, &cents))
        return std::nullopt;
    // What lies beyond the cent decides the rounding: above half up, below
    // half down, exactly half to the even cent.
    std::string_view rest = std::string_view(decimals).substr(2);
    if (!rest.empty()) {
        const bool pastHalf = rest[0] > '5' ||
                              (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string_view::npos);
        const bool half = rest[0] == '5' && !pastHalf;
        if ((pastHalf || (half && cents % 2 != 0)) && __builtin_add_overflow(cents, Cents{1}, &cents))
            return std::nullopt;
    }
    return negative ? -cents : cents;
}

std::string amountText(Cents amount) {
    // The magnitude as unsigned, so that the most negative amount prints too.
    unsigned long long magnitude = amount < 0 ? 0ull - static_cast<unsigned long long>(amount)
                                              : static_cast<unsigned long long>(amount);
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (amount < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

namespace {

// A data line parsed, or nothing when the line is not one.
std::optional<ERecord> dataLine(std::string_view line, std::string_view delimiter) {
    auto fields = splitOn(trimView(line), delimiter);
    // A line may end with the delimiter: "A/1/2/.../9/"
    if (fields.size() == kERecordFieldCount + 1 && trimView(fields.back()).empty()) fields.pop_back();
    if (fields.size() != kERecordFieldCount) return std::nullopt;
    std::array<Cents, kERecordFieldCount - 1> amounts{};
    for (std::size_t f = 1; f < fields.size(); ++f) {
        auto amount = parseAmount(fields[f]);
        if (!amount) return std::nullopt;
        amounts[f - 1] = *amount;
    }
    ERecord record;
    record.sDocumentType = trim(fields[0]);
    if (record.sDocumentType.empty()) return std::nullopt;
    record.netVatA = amounts[0];
    record.netVatb = amounts[1];
    record.netVatc = amounts[2];
    record.netVatd = amounts[3];
    record.netVate = amounts[4];
    record.sumVatA = amounts[5];
    record.sumVatb = amounts[6];
    record.sumVatc = amounts[7];
    record.sumVatd = amounts[8];
    record.sumDocument = amounts[9];
    return record;
}

}  // namespace

long parseERecord(std::string_view documentText, std::string_view delimiter, ERecord& record) {
    if (delimiter.empty()) return -1;
    // Line by line in place: a document may be hundreds of megabytes, and a
    // copy of it cut into lines would cost more than the document itself.
    // Lines end at CR LF, a lone CR or a lone LF, as splitLines cuts them.
    std::optional<ERecord> last;
    long lastNumber = -1, number = 0;
    std::size_t start = 0;
    auto take = [&](std::string_view line) {
        if (line.find(delimiter) != std::string_view::npos)
            if (auto parsed = dataLine(line, delimiter)) {
                last = std::move(parsed);
                lastNumber = number;
            }
        ++number;
    };
    for (std::size_t i = 0; i < documentText.size(); ++i) {
        const char c = documentText[i];
        if (c != '\r' && c != '\n') continue;
        take(documentText.substr(start, i - start));
        if (c == '\r' && i + 1 < documentText.size() && documentText[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < documentText.size()) take(documentText.substr(start));
    if (last) record = std::move(*last);
    return lastNumber;
}

std::string formatERecordLine(const ERecordLine& line) {
    const ERecord& r = line.record;
    std::string text = cleanField(line.serial) + ";" + cleanField(line.dateTime) + ";" + cleanField(line.totalCounter) +
                       ";" + cleanField(line.dayCounter) + ";" + cleanField(r.sDocumentType);
    for (Cents amount : {r.netVatA, r.netVatb, r.netVatc, r.netVatd, r.netVate, r.sumVatA, r.sumVatb, r.sumVatc,
                         r.sumVatd, r.sumDocument})
        text += ";" + amountText(amount);
    return text + std::string(kCrLf);
}

std::optional<ERecordLine> parseERecordLine(std::string_view fileText) {
    auto lines = splitLines(fileText);
    if (lines.empty()) return std::nullopt;
    auto fields = splitOn(lines[0], ";");
    if (fields.size() != 5 + kERecordFieldCount - 1) return std::nullopt;
    ERecordLine line;
    line.serial = fields[0];
    line.dateTime = fields[1];
    line.totalCounter = fields[2];
    line.dayCounter = fields[3];
    line.record.sDocumentType = fields[4];
    Cents* targets[] = {&line.record.netVatA, &line.record.netVatb,    &line.record.netVatc, &line.record.netVatd,
                        &line.record.netVate, &line.record.sumVatA,    &line.record.sumVatb, &line.record.sumVatc,
                        &line.record.sumVatd, &line.record.sumDocument};
    for (std::size_t i = 0; i < 10; ++i) {
        auto amount = parseAmount(fields[5 + i]);
        if (!amount) return std::nullopt;
        *targets[i] = *amount;
    }
    return line;
}

}  // namespace quon::component
