/*
 * Handles the status, clock, header and network commands and parses each request into a Command.
 * parseCommand splits "L/f1/f2/" into a letter and fields, and each handler here first checks
 * wellFormed and the field count. Handlers that change settings edit a copy of ctx.state, save it
 * through ctx.memory and only then take it over, so a failed save leaves the running state
 * unchanged.
 */
#include "common/codec.h"
#include "common/device/result_codes.h"
#include "emulator/commands.h"
#include "emulator/reply.h"

namespace quon::emulator {
namespace {

constexpr const char* kDeviceName = "QuonBox";
constexpr const char* kFirmwareVersion = "1.0";
constexpr const char* kAddressNames[] = {"IP", "NetMask", "GateWay", "DNS"};

// A negative count of seconds marks an unset time and gives an empty field.
std::string optionalTime(long long seconds) { return seconds < 0 ? std::string() : yymmddhhmm(fromSeconds(seconds)); }

// Four decimal parts of 0-255, each of one to three digits.
bool isAddress(const std::string& text) {
    int parts = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = text.find('.', start);
        auto part = fixedNumber(std::string_view(text).substr(start, dot - start), 1, 3);
        if (!part || *part > 255) return false;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

bool hasControlByte(const std::string& text) {
    // Bytes are read as unsigned, so Windows-1253 letters above 0x7F are not taken as control
    // bytes.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

std::string statusCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || !c.fields.empty()) return errorReply(c.letter, kBadFields);
    LocalTime now = ctx.now();
    const FiscalState& s = ctx.state;
    // Reply fields: serial, the open Z number lastZ + 1, running total, day counter, date, time
    // and the Z-required flag.
    return okReply(c.letter, {ctx.memory.serial(), digits(s.lastZ + 1, 4), digits(s.total, 8), digits(s.day, 4),
                              ddmmyy(now), hhmmss(now), zRequired(ctx) ? "1" : "0"});
}

std::string dayStatusCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || !c.fields.empty()) return errorReply(c.letter, kBadFields);
    const FiscalState& s = ctx.state;
    return okReply(c.letter, {digits(s.lastZ + 1, 4), digits(s.total, 8), digits(s.day, 4), optionalTime(s.dayFirst),
                              optionalTime(s.lastZTime)});
}

std::string readClockCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || !c.fields.empty()) return errorReply(c.letter, kBadFields);
    LocalTime now = ctx.now();
    return okReply(c.letter, {ddmmyy(now), hhmmss(now)});
}

std::string setClockCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || c.fields.size() != 2) return errorReply(c.letter, kBadFields);
    auto date = parseDdmmyy(c.fields[0]);
    if (!date) return errorReply(c.letter, kBadDate);
    auto time = parseHhmmss(c.fields[1]);
    if (!time) return errorReply(c.letter, kBadTime);
    LocalTime wanted = *date;
    wanted.hour = time->hour;
    wanted.minute = time->minute;
    wanted.second = time->second;
    long long target = toSeconds(wanted);
    // Records must stay in time order: a signature may not predate the one before it.
    if (ctx.state.lastRecordTime >= 0 && target < ctx.state.lastRecordTime)
        return errorReply(c.letter, kClockBeforeRecords);
    FiscalState changed = ctx.state;
    // The clock is kept as an offset from the PC clock; e.g. a PC at 10:00:00 and a wanted
    // 10:05:00 on the same date give 300.
    changed.clockOffset = target - toSeconds(ctx.pcNow);
    if (!ctx.memory.save(changed)) return errorReply(c.letter, kMemoryWriteFailed);
    ctx.state = changed;
    return okReply(c.letter);
}

std::string readHeaderCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || !c.fields.empty()) return errorReply(c.letter, kBadFields);
    std::vector<std::string> data;
    for (const auto& line : ctx.state.header) {
        // Each line gives two fields: its size as one character, then its padded text.
        data.emplace_back(1, line.size);
        data.push_back(line.text);
    }
    data.push_back(std::to_string(ctx.state.headerProgrammings));
    data.push_back(std::to_string(ctx.state.headerChangesLeft));
    return okReply(c.letter, data);
}

std::string programHeaderCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || c.fields.size() != 2 * kHeaderLines) return errorReply(c.letter, kBadFields);
    std::array<HeaderLine, kHeaderLines> header;
    for (std::size_t i = 0; i < kHeaderLines; ++i) {
        const std::string& size = c.fields[2 * i];
        const std::string& text = c.fields[2 * i + 1];
        std::string line = "Γραμμή λεκτικού " + std::to_string(i + 1) + ": ";
        // Sizes are one digit 0-4; text of at most kHeaderWidth bytes is padded with spaces to
        // exactly that width and compared below in that padded form.
        if (size.size() != 1 || size[0] < '0' || size[0] > '4')
            return errorReply(c.letter, kBadHeaderSize, line + "λάθος μέγεθος");
        if (text.size() > kHeaderWidth) return errorReply(c.letter, kHeaderTooLong, line + "πάνω από 32 χαρακτήρες");
        if (hasControlByte(text)) return errorReply(c.letter, kHeaderTooLong, line + "μη αποδεκτός χαρακτήρας");
        header[i] = {size[0], text + std::string(kHeaderWidth - text.size(), ' ')};
    }
    bool same = true;
    for (std::size_t i = 0; i < kHeaderLines; ++i)
        same = same && header[i].size == ctx.state.header[i].size && header[i].text == ctx.state.header[i].text;
    // This comparison comes before the changes-left check, so resending the current header
    // succeeds and uses no change, even when none are left.
    if (same) return okReply(c.letter, {std::to_string(ctx.state.headerChangesLeft)});  // nothing to change
    if (ctx.state.headerChangesLeft <= 0) return errorReply(c.letter, kNoHeaderChanges);
    FiscalState changed = ctx.state;
    changed.header = header;
    ++changed.headerProgrammings;
    --changed.headerChangesLeft;
    if (!ctx.memory.save(changed)) return errorReply(c.letter, kMemoryWriteFailed);
    ctx.state = changed;
    return okReply(c.letter, {std::to_string(changed.headerChangesLeft)});
}

std::string setNetworkCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || c.fields.size() != 13) return errorReply(c.letter, kBadFields);
    // The first nine fields must be numbers of one to five digits; field 6, the port, must also be
    // 1..65535.
    for (std::size_t i = 0; i < 9; ++i)
        if (!fixedNumber(c.fields[i], 1, 5)) return errorReply(c.letter, kBadFields);
    if (auto port = fixedNumber(c.fields[6], 1, 5); !port || *port < 1 || *port > 65535)
        return errorReply(c.letter, kBadFields);
    for (std::size_t i = 0; i < 4; ++i)
        if (!isAddress(c.fields[9 + i]))
            return errorReply(c.letter, kBadAddress,
                              std::string(errorText(kBadAddress)) + " (" + kAddressNames[i] + ")");
    FiscalState changed = ctx.state;
    changed.network = c.fields;
    if (!ctx.memory.save(changed)) return errorReply(c.letter, kMemoryWriteFailed);
    ctx.state = changed;
    return okReply(c.letter);
}

std::string readNetworkCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || !c.fields.empty()) return errorReply(c.letter, kBadFields);
    return okReply(c.letter, ctx.state.network);
}

std::string versionCommand(const Command& c, Context& ctx) {
    if (!c.wellFormed || !c.fields.empty()) return errorReply(c.letter, kBadFields);
    return okReply(c.letter, {kDeviceName, kFirmwareVersion, ctx.memory.serial()});
}

std::string damagedReply(char letter, const std::string& what) {
    // The record's name follows the standard damaged-memory text, so the reply tells which record
    // failed.
    return errorReply(letter, kMemoryDamaged, std::string(errorText(kMemoryDamaged)) + ": " + what);
}

Command parseCommand(std::string_view request) {
    Command c;
    // The letter must be an ASCII letter, digit or "^" followed by "/"; otherwise the letter is
    // "?" and wellFormed is false.
    if (request.size() < 2 || request[1] != '/' ||
        !((request[0] >= 'A' && request[0] <= 'Z') || (request[0] >= 'a' && request[0] <= 'z') ||
          (request[0] >= '0' && request[0] <= '9') || request[0] == '^')) {
        c.letter = '?';
        c.wellFormed = false;
        return c;
    }
    c.letter = request[0];
    c.body = request.substr(2);
    // A body must end in "/" to be well formed; an empty body counts as well formed.
    c.wellFormed = c.body.empty() || c.body.back() == '/';
    // For D and d the body keeps its slashes for readSignRequest, and fields stays empty.
    if (c.letter == 'D' || c.letter == 'd') return c;  // the document is not split
    std::size_t start = 0;
    // Each field is the text before a "/"; e.g. body "12/AB/" gives fields "12" and "AB", and text
    // after the last slash is dropped.
    for (std::size_t end; (end = c.body.find('/', start)) != std::string_view::npos; start = end + 1)
        c.fields.emplace_back(c.body.substr(start, end - start));
    return c;
}

}  // namespace quon::emulator
