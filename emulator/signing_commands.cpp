/*
 * Issues signatures and test signatures, closes the day with a Z record and reads back the last
 * signature. Signing takes the next counters from ctx.state, writes the record through ctx.memory,
 * then counts it into the state and saves; a request repeating the last ID gets the stored reply
 * again. zRequired decides when the day must close before more signing.
 */
#include "common/device/result_codes.h"
#include "emulator/commands.h"
#include "emulator/reply.h"
#include "emulator/signature.h"

namespace quon::emulator {
namespace {

constexpr long long kMaxTotal = 99'999'999;
constexpr int kMaxDay = 9'999;
constexpr int kMaxZ = 9'999;
constexpr int kMaxTests = 9'999;
constexpr long long kDaySeconds = 24 * 60 * 60;
constexpr std::size_t kMaxIdLength = 32;

struct SignRequest {
    std::string id;
    std::string_view document;
};

// "ID/DOCUMENT": the ID up to the first "/", the document every byte after it.
std::optional<SignRequest> readSignRequest(std::string_view body) {
    // The ID is at most 32 letters, digits, "_" or "-" and may be empty; the document may hold
    // slashes, e.g. "INV-7/a/b" gives ID "INV-7" and document "a/b".
    std::size_t slash = body.find('/');
    if (slash == std::string_view::npos || slash > kMaxIdLength) return std::nullopt;
    std::string id(body.substr(0, slash));
    for (char ch : id)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' ||
              ch == '-'))
            return std::nullopt;
    return SignRequest{id, body.substr(slash + 1)};
}

std::string signedReply(char letter, const std::string& signature, const std::string& qr, const std::string& digest,
                        const std::string& number, const std::string& id, bool repeated) {
    // The last field is "1" when a stored signature is answered again.
    return okReply(letter, {signature, qr, digest, number, id, repeated ? "1" : "0"});
}

}  // namespace

bool zRequired(const Context& ctx) {
    const FiscalState& s = ctx.state;
    // The day must close at day counter 9999 or once 24 hours have passed since its first
    // signature; a negative dayFirst skips the time test.
    return s.day >= kMaxDay || (s.dayFirst >= 0 && toSeconds(ctx.now()) - s.dayFirst >= kDaySeconds);
}

std::string signCommand(const Command& c, Context& ctx) {
    auto request = readSignRequest(c.body);
    if (!request) return errorReply(c.letter, kBadFields);
    FiscalState& s = ctx.state;
    // The same ID as the last signature: its reply was lost; answer it again.
    if (!request->id.empty() && s.total > 0) {
        auto last = ctx.memory.readSignature(s.total);
        if (!last) return damagedReply(c.letter, last.error());
        if (last->id == request->id)
            return signedReply(c.letter, last->signature, last->qr, last->digest, digits(last->z, 4), last->id, true);
    }
    if (request->document.empty()) return errorReply(c.letter, kEmptyDocument);
    if (zRequired(ctx)) return errorReply(c.letter, kZRequired);
    if (s.total >= kMaxTotal) return errorReply(c.letter, kMemoryFull);

    LocalTime now = ctx.now();
    SignatureRecord record;
    // The record takes the next running total, the next day counter and the open Z number lastZ +
    // 1.
    record.total = s.total + 1;
    record.day = s.day + 1;
    record.z = s.lastZ + 1;
    record.time = toSeconds(now);
    record.id = request->id;
    Signed made = signDocument(request->document, ctx.memory.serial(), record.total, record.day, now);
    record.digest = made.digest;
    record.signature = made.line;
    record.qr = made.qr;
    // A failed write leaves the state untouched, so the same counters are used on the next try.
    if (!ctx.memory.writeSignature(record)) return errorReply(c.letter, kMemoryWriteFailed);
    // The record is on disk and counts from now on, even when the state cannot
    // be written: the next load counts it in.
    countSignature(s, record);
    (void)ctx.memory.save(s);
    return signedReply(c.letter, record.signature, record.qr, record.digest, digits(record.z, 4), record.id, false);
}

std::string testSignCommand(const Command& c, Context& ctx) {
    auto request = readSignRequest(c.body);
    if (!request) return errorReply(c.letter, kBadFields);
    FiscalState& s = ctx.state;
    if (!request->id.empty() && s.testCount > 0) {
        // A failed test read is not reported, and no repeat is answered in that case.
        auto last = ctx.memory.readTest(s.testCount);
        if (last && last->id == request->id)
            return signedReply(c.letter, last->signature, last->qr, last->digest, digits(last->number, 4), last->id,
                               true);
    }
    if (request->document.empty()) return errorReply(c.letter, kEmptyDocument);
    if (s.testCount >= kMaxTests) return errorReply(c.letter, kMemoryFull);

    LocalTime now = ctx.now();
    TestRecord record;
    record.number = s.testCount + 1;
    record.time = toSeconds(now);
    record.id = request->id;
    // Total 0 makes the line show 00000000, and the test number takes the day counter's place.
    Signed made = signDocument(request->document, ctx.memory.serial(), 0, record.number, now);
    record.digest = made.digest;
    record.signature = made.line;
    record.qr = made.qr;
    if (!ctx.memory.writeTest(record)) return errorReply(c.letter, kMemoryWriteFailed);
    s.testCount = record.number;
    (void)ctx.memory.save(s);
    return signedReply(c.letter, record.signature, record.qr, record.digest, digits(record.number, 4), record.id,
                       false);
}

std::string lastSignatureCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || !c.fields.empty()) return errorReply(c.letter, kBadFields);
    // With no signatures the reply still has seven fields, each empty or zero.
    if (ctx.state.total == 0) return okReply(c.letter, {"", "", digits(0, 8), digits(0, 4), digits(0, 4), "", ""});
    auto last = ctx.memory.readSignature(ctx.state.total);
    if (!last) return damagedReply(c.letter, last.error());
    return okReply(c.letter, {last->id, last->digest, digits(last->total, 8), digits(last->day, 4), digits(last->z, 4),
                              last->signature, last->qr});
}

std::string closeDayCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || !c.fields.empty()) return errorReply(c.letter, kBadFields);
    FiscalState& s = ctx.state;
    if (s.lastZ >= kMaxZ) return errorReply(c.letter, kMemoryFull);
    LocalTime now = ctx.now();
    ZRecord z;
    z.number = s.lastZ + 1;
    z.time = toSeconds(now);
    z.count = s.day;
    z.firstTotal = s.day > 0 ? s.dayFirstTotal() : 0;
    z.lastTotal = s.day > 0 ? s.total : 0;
    std::vector<std::string> lines;
    // The s.day > 0 test keeps the 0..0 range of an empty day from being read; its hash then
    // covers only the serial, number and time.
    for (long long total = z.firstTotal; s.day > 0 && total <= z.lastTotal; ++total) {
        auto record = ctx.memory.readSignature(total);
        if (!record) return damagedReply(c.letter, record.error());
        lines.push_back(record->signature);
    }
    z.hash = zHash(lines, ctx.memory.serial(), z.number, now);
    if (!ctx.memory.writeZ(z)) return errorReply(c.letter, kMemoryWriteFailed);
    // The paper is printed after countZ and the save, so its running total is read from s.total
    // after countZ.
    countZ(s, z);
    (void)ctx.memory.save(s);

    ctx.memory.print({"ΑΝΑΦΟΡΑ 'Ζ' " + digits(z.number, 4), ddmmyy(now) + " " + hhmmss(now),
                      "ΠΑΗΨΣ ΗΜΕΡΑΣ: " + digits(z.count, 4), "ΣΥΝΟΛΟ ΠΑΗΨΣ: " + digits(s.total, 8), z.hash, ""});
    return okReply(c.letter, {digits(z.number, 4), yymmddhhmm(now), digits(z.count, 4), digits(z.firstTotal, 8),
                              digits(z.lastTotal, 8), z.hash});
}

std::string eraseTestsCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || !c.fields.empty()) return errorReply(c.letter, kBadFields);
    auto erased = ctx.memory.eraseTests();
    if (!erased) return errorReply(c.letter, kMemoryWriteFailed);
    // The copy becomes ctx.state only after it saves, so a failed save leaves testCount as it was,
    // even though the tests are already erased.
    FiscalState changed = ctx.state;
    changed.testCount = 0;
    if (!ctx.memory.save(changed)) return errorReply(c.letter, kMemoryWriteFailed);
    ctx.state = changed;
    return okReply(c.letter, {std::to_string(*erased)});
}

}  // namespace quon::emulator
