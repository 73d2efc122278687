/*
 * Answers the report commands: X reports over the open day, reads of closed Z records by date or
 * number, lists of a Z's signatures or of one signature, and a consistency check of the whole
 * fiscal memory. Each handler checks its fields before reading memory, and any failed read ends
 * the command with damagedReply naming the record. Printed reports go to ctx.memory.print as lines
 * ended by an empty one, while the reply carries counts or data fields.
 */
#include "common/device/result_codes.h"
#include "emulator/commands.h"
#include "emulator/reply.h"
#include "emulator/signature.h"

namespace quon::emulator {
namespace {

constexpr int kMaxZ = 9'999;

struct Range {
    long long from, to;
};

// Two numbers of one to `maxDigits` digits, from <= to, both within [low, high].
std::optional<Range> readRange(const Command& c, long long low, long long high, std::size_t maxDigits = 8) {
    // Example: "3" and "7" give {3, 7}, while "7" and "3" give nothing, as does a value outside
    // [low, high]; callers answer nothing with kBadRange.
    auto from = fixedNumber(c.fields[0], 1, maxDigits), to = fixedNumber(c.fields[1], 1, maxDigits);
    if (!from || !to || *from > *to || *from < low || *to > high) return std::nullopt;
    return Range{*from, *to};
}

std::string zLine(const ZRecord& z) {
    // Fields: Z number, close time as yymmddhhmm, signature count, first and last running totals,
    // and the Z hash.
    return digits(z.number, 4) + ";" + yymmddhhmm(fromSeconds(z.time)) + ";" + digits(z.count, 4) + ";" +
           digits(z.firstTotal, 8) + ";" + digits(z.lastTotal, 8) + ";" + z.hash;
}

// The day's signature lines with day counters from..to; the failure names a damaged record.
Result<std::vector<std::string>> daySignatures(Context& ctx, long long from, long long to) {
    std::vector<std::string> lines;
    const FiscalState& s = ctx.state;
    // Counters past s.day are skipped, so a range beyond the open day yields fewer lines; counter
    // d maps to running total dayFirstTotal() + d - 1.
    for (long long day = from; day <= to && day <= s.day; ++day) {
        auto record = ctx.memory.readSignature(s.dayFirstTotal() + day - 1);
        if (!record) return Result<std::vector<std::string>>::failure(record.error());
        lines.push_back(record->signature);
    }
    return lines;
}

std::string printX(const Command& c, Context& ctx, long long from, long long to) {
    auto lines = daySignatures(ctx, from, to);
    if (!lines) return damagedReply(c.letter, lines.error());
    LocalTime now = ctx.now();
    // The X report carries the number of the Z that will close the day, lastZ + 1.
    std::vector<std::string> paper{"ΑΝΑΦΟΡΑ 'Χ' " + digits(ctx.state.lastZ + 1, 4), ddmmyy(now) + " " + hhmmss(now)};
    paper.insert(paper.end(), lines->begin(), lines->end());
    paper.push_back("ΠΑΗΨΣ: " + std::to_string(lines->size()));
    paper.emplace_back();
    ctx.memory.print(paper);
    return okReply(c.letter, {std::to_string(lines->size())});
}

// Prints the closed Z records that `wanted` accepts, from first to last.
std::string printMemory(const Command& c, Context& ctx, int first, int last,
                        bool (*wanted)(const ZRecord&, const Range&), const Range& range) {
    std::vector<std::string> paper{"ΑΝΑΓΝΩΣΗ ΦΟΡΟΛΟΓΙΚΗΣ ΜΝΗΜΗΣ " + ctx.memory.serial()};
    int printed = 0;
    // Numbers are clamped to 1..lastZ, so a range reaching past the last closed Z prints only
    // existing records.
    for (int n = std::max(first, 1); n <= std::min(last, ctx.state.lastZ); ++n) {
        auto z = ctx.memory.readZ(n);
        if (!z) return damagedReply(c.letter, z.error());
        if (!wanted(*z, range)) continue;
        paper.push_back(zLine(*z));
        ++printed;
    }
    paper.push_back("Ζ: " + std::to_string(printed));
    paper.emplace_back();
    ctx.memory.print(paper);
    return okReply(c.letter, {std::to_string(printed)});
}

}  // namespace

std::string xReportCommand(const Command& c, Context& ctx) {
    // Both fields must be single digits; the report covers counters 1 to day whatever their
    // values.
    if (!c.wellFormed || c.fields.size() != 2 || !fixedNumber(c.fields[0], 1, 1) || !fixedNumber(c.fields[1], 1, 1))
        return errorReply(c.letter, kBadFields);
    return printX(c, ctx, 1, ctx.state.day);
}

std::string xRangeCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || c.fields.size() != 2) return errorReply(c.letter, kBadFields);
    // At most four digits, so the range lies within 1..9999.
    auto range = readRange(c, 1, 9999, 4);
    if (!range) return errorReply(c.letter, kBadRange);
    return printX(c, ctx, range->from, range->to);
}

std::string memoryByDatesCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || c.fields.size() != 2) return errorReply(c.letter, kBadFields);
    auto from = parseDdmmyy(c.fields[0]), to = parseDdmmyy(c.fields[1]);
    if (!from || !to) return errorReply(c.letter, kBadDate);
    // Adding 86399 seconds, a day less one second, to the end date makes that whole day count, so
    // both dates are inclusive and an equal pair is accepted.
    Range days{toSeconds(*from), toSeconds(*to) + 86399};
    if (days.from > days.to) return errorReply(c.letter, kBadRange);
    // The captureless lambda converts to printMemory's plain function pointer.
    return printMemory(
        c, ctx, 1, kMaxZ, [](const ZRecord& z, const Range& r) { return z.time >= r.from && z.time <= r.to; }, days);
}

std::string memoryByZCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || c.fields.size() != 2) return errorReply(c.letter, kBadFields);
    auto range = readRange(c, 0, kMaxZ);
    if (!range) return errorReply(c.letter, kBadRange);
    return printMemory(
        c, ctx, static_cast<int>(range->from), static_cast<int>(range->to),
        [](const ZRecord&, const Range&) { return true; }, *range);
}

std::string zRecordsCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || c.fields.size() != 2) return errorReply(c.letter, kBadFields);
    auto range = readRange(c, 0, kMaxZ);
    if (!range) return errorReply(c.letter, kBadRange);
    // Index 0 holds the count and is set after the loop; e.g. range 5..9 with lastZ 6 adds Z 5 and
    // 6, and it becomes "2".
    std::vector<std::string> data{""};
    for (long long n = std::max(range->from, 1LL); n <= std::min<long long>(range->to, ctx.state.lastZ); ++n) {
        auto z = ctx.memory.readZ(static_cast<int>(n));
        if (!z) return damagedReply(c.letter, z.error());
        data.push_back(zLine(*z));
    }
    data[0] = std::to_string(data.size() - 1);
    return okReply(c.letter, data);
}

std::string zSignaturesCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || c.fields.size() != 1) return errorReply(c.letter, kBadFields);
    auto number = fixedNumber(c.fields[0], 1, 8);
    const FiscalState& s = ctx.state;
    // Z lastZ + 1 is the open day, whose totals come from the live state.
    if (!number || *number < 1 || *number > s.lastZ + 1) return errorReply(c.letter, kBadRange);
    long long first = s.dayFirstTotal(), last = s.total;
    if (*number <= s.lastZ) {
        auto z = ctx.memory.readZ(static_cast<int>(*number));
        if (!z) return damagedReply(c.letter, z.error());
        // An empty closed Z gets the range 1..0, so no signature is read.
        first = z->count > 0 ? z->firstTotal : 1;
        last = z->count > 0 ? z->lastTotal : 0;
    }
    std::vector<std::string> data{digits(*number, 4), ""};
    for (long long total = first; total <= last; ++total) {
        auto record = ctx.memory.readSignature(total);
        if (!record) return damagedReply(c.letter, record.error());
        data.push_back(record->signature);
    }
    data[1] = std::to_string(data.size() - 2);
    return okReply(c.letter, data);
}

std::string signatureCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || c.fields.size() != 1) return errorReply(c.letter, kBadFields);
    auto total = fixedNumber(c.fields[0], 1, 8);
    if (!total || *total < 1 || *total > ctx.state.total) return errorReply(c.letter, kBadRange);
    auto record = ctx.memory.readSignature(*total);
    if (!record) return damagedReply(c.letter, record.error());
    return okReply(c.letter, {digits(record->total, 8), digits(record->z, 4), record->id, record->digest,
                              record->signature, record->qr});
}

std::string checkCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || (c.fields.size() != 0 && c.fields.size() != 2)) return errorReply(c.letter, kBadFields);
    const FiscalState& s = ctx.state;
    long long from = 1, to = s.lastZ + 1;  // the open day too
    if (c.fields.size() == 2) {
        auto range = readRange(c, 1, s.lastZ + 1);
        if (!range) return errorReply(c.letter, kBadRange);
        from = range->from;
        to = range->to;
    }
    const std::string& serial = ctx.memory.serial();
    // expectedFirst is the running total the next non-empty Z must start at; -1 skips this test
    // for the first Z of a range not starting at Z 1.
    long long expectedFirst = from == 1 ? 1 : -1, zChecked = 0, signaturesChecked = 0;
    for (long long n = from; n <= to; ++n) {
        bool open = n == s.lastZ + 1;
        ZRecord z;
        if (open) {
            z.count = s.day;
            z.firstTotal = s.day > 0 ? s.dayFirstTotal() : 0;
            z.lastTotal = s.day > 0 ? s.total : 0;
        } else {
            auto read = ctx.memory.readZ(static_cast<int>(n));
            if (!read) return damagedReply(c.letter, read.error());
            z = *read;
        }
        std::string label = "Ζ " + digits(n, 4);
        // A Z's count must equal lastTotal - firstTotal + 1 (0 when empty); e.g. totals 101..150
        // need count 50.
        if (z.count != (z.count > 0 ? z.lastTotal - z.firstTotal + 1 : 0) ||
            (z.count > 0 && expectedFirst >= 0 && z.firstTotal != expectedFirst))
            return damagedReply(c.letter, label);
        std::vector<std::string> lines;
        for (long long total = z.firstTotal; z.count > 0 && total <= z.lastTotal; ++total) {
            auto record = ctx.memory.readSignature(total);
            if (!record) return damagedReply(c.letter, record.error());
            std::string recordLabel = "ΠΑΗΨΣ " + digits(total, 8);
            const std::string& line = record->signature;
            // Layout from signDocument: hash at 0-39, day counter at 41-44, running total at
            // 46-53, serial from 66. Each signature must belong to Z n at its day position, and
            // its QR must contain its hash.
            if (record->z != n || record->day != total - z.firstTotal + 1 || line.size() != 77 ||
                line.substr(41, 4) != digits(record->day, 4) || line.substr(46, 8) != digits(total, 8) ||
                line.substr(66) != serial || record->qr.find(line.substr(0, 40)) == std::string::npos)
                return damagedReply(c.letter, recordLabel);
            lines.push_back(line);
            ++signaturesChecked;
        }
        // The open day has no Z hash yet, so only closed Z records are re-hashed and counted.
        if (!open) {
            if (zHash(lines, serial, z.number, fromSeconds(z.time)) != z.hash) return damagedReply(c.letter, label);
            ++zChecked;
        }
        // Empty days leave expectedFirst as it was, so the continuity check runs across them.
        if (z.count > 0) expectedFirst = z.lastTotal + 1;
    }
    return okReply(c.letter, {std::to_string(zChecked), std::to_string(signaturesChecked)});
}

}  // namespace quon::emulator
