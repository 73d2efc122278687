#include "component/e_record.h"

#include <array>
#include <cstdio>
#include <cstdlib>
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

// An amount as documents write it: optional sign, digits, one "." or ","
// decimal point. Thousands separators are not accepted: "1.234,50" is
// ambiguous, and a wrong amount on a tax record is worse than none.
std::optional<double> parseAmount(std::string_view field) {
    std::string_view text = trimView(field);
    if (text.empty()) return std::nullopt;
    std::string normal;
    std::size_t i = 0;
    if (text[0] == '-' || text[0] == '+') {
        normal += text[0];
        i = 1;
    }
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            normal += c;
            digits = true;
        } else if ((c == '.' || c == ',') && !point) {
            normal += '.';
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    return std::strtod(normal.c_str(), nullptr);
}

std::string amountText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    return text == "-0.00" ? "0.00" : text;
}

// A field of the e-file line must not hold the separator or a line end.
std::string cleanField(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ';' && c != '\r' && c != '\n') out += c;
    return out;
}

}  // namespace

long parseERecord(std::string_view documentText, std::string_view delimiter, ERecord& record) {
    if (delimiter.empty()) return -1;
    std::vector<std::string> lines = splitLines(documentText);
    for (std::size_t n = lines.size(); n-- > 0;) {
        auto fields = splitOn(trimView(lines[n]), delimiter);
        // A line may end with the delimiter: "A/1/2/.../9/"
        if (fields.size() == kERecordFieldCount + 1 && trimView(fields.back()).empty()) fields.pop_back();
        if (fields.size() != kERecordFieldCount) continue;
        std::array<double, kERecordFieldCount - 1> amounts{};
        bool allAmounts = true;
        for (std::size_t f = 1; f < fields.size() && allAmounts; ++f) {
            auto amount = parseAmount(fields[f]);
            if (amount) amounts[f - 1] = *amount;
            allAmounts = amount.has_value();
        }
        std::string type = trim(fields[0]);
        if (!allAmounts || type.empty()) continue;
        record.sDocumentType = type;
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
        return static_cast<long>(n);
    }
    return -1;
}

std::string formatERecordLine(const ERecordLine& line) {
    const ERecord& r = line.record;
    std::string text = cleanField(line.serial) + ";" + cleanField(line.dateTime) + ";" +
                       cleanField(line.totalCounter) + ";" + cleanField(line.dayCounter) + ";" +
                       cleanField(r.sDocumentType);
    for (double amount : {r.netVatA, r.netVatb, r.netVatc, r.netVatd, r.netVate, r.sumVatA, r.sumVatb, r.sumVatc,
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
    double* targets[] = {&line.record.netVatA, &line.record.netVatb, &line.record.netVatc, &line.record.netVatd,
                         &line.record.netVate, &line.record.sumVatA, &line.record.sumVatb, &line.record.sumVatc,
                         &line.record.sumVatd, &line.record.sumDocument};
    for (std::size_t i = 0; i < 10; ++i) {
        auto amount = parseAmount(fields[5 + i]);
        if (!amount) return std::nullopt;
        *targets[i] = *amount;
    }
    return line;
}

}  // namespace quon::component
