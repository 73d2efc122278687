/*
 * Turns one request text into a reply for the emulated device. handle() parses the request and
 * applies the injected faults first: the busy count and the one refused document. It answers the
 * customer display ("7") and the open document ("^") itself. Every other known letter goes to its
 * command function, with the fiscal memory locked across processes and its state freshly loaded.
 * The fault state and the display sit behind one mutex, and control() maps text lines onto the
 * same fault setters.
 */
#include "emulator/device_model.h"

#include <charconv>
#include <sstream>

#include "emulator/commands.h"
#include "emulator/fiscal_memory.h"
#include "emulator/reply.h"

namespace quon::emulator {
namespace {

// The folder lock wait is bounded: when another host holds the folder longer than this, the
// request answers busy (14) rather than blocking.
constexpr auto kLockWait = std::chrono::seconds(3);  // another host's request; then: busy
constexpr std::size_t kDisplayWidth = 20;

using Handler = std::string (*)(const Command&, Context&);

// Letters that handle() answers itself ('7', '^') and unknown letters give nullptr here, which
// handle() answers with code 20.
Handler handlerFor(char letter) {
    switch (letter) {
        case 'a': return statusCommand;
        case 'Z': return dayStatusCommand;
        case 't': return readClockCommand;
        case 'T': return setClockCommand;
        case 'h': return readHeaderCommand;
        case 'H': return programHeaderCommand;
        case 'S': return setNetworkCommand;
        case 's': return readNetworkCommand;
        case 'V': return versionCommand;
        case 'D': return signCommand;
        case 'd': return testSignCommand;
        case 'L': return lastSignatureCommand;
        case 'Q': return closeDayCommand;
        case 'e': return eraseTestsCommand;
        case 'x': return xReportCommand;
        case 'X': return xRangeCommand;
        case 'f': return memoryByDatesCommand;
        case 'z': return memoryByZCommand;
        case 'R': return zRecordsCommand;
        case 'l': return zSignaturesCommand;
        case 'r': return signatureCommand;
        case 'C': return checkCommand;
        default: return nullptr;
    }
}

// The whole text must be the number: "12" gives 12, while "12x" and "" give nothing, since
// from_chars must stop at the end without error.
std::optional<int> readInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// A failure to open the fiscal memory is passed through unchanged. The object is made with new
// because the constructor is private.
Result<std::shared_ptr<DeviceModel>> DeviceModel::open(const std::filesystem::path& folder, DeviceSetup setup) {
    using R = Result<std::shared_ptr<DeviceModel>>;
    auto memory = FiscalMemory::open(folder, setup.serialNumber);
    if (!memory) return R::failure(memory.error());
    std::shared_ptr<const IClock> clock = setup.clock ? setup.clock : std::make_shared<SystemClock>();
    return R(std::shared_ptr<DeviceModel>(new DeviceModel(std::move(memory).value(), std::move(clock))));
}

DeviceModel::DeviceModel(std::unique_ptr<FiscalMemory> memory, std::shared_ptr<const IClock> clock)
    : memory_(std::move(memory)), clock_(std::move(clock)) {}

DeviceModel::~DeviceModel() = default;

const std::string& DeviceModel::serialNumber() const { return memory_->serial(); }
const std::filesystem::path& DeviceModel::folder() const { return memory_->folder(); }

// The mutex orders requests within this process; the folder lock taken further down orders them
// across processes. An unparseable request gets 20 before any fault applies. A pending busy count
// is used up by any parsed request, including "7" and "^". A pending refusal is used up only by
// "D" or "d".
std::string DeviceModel::handle(const std::string& request) {
    std::lock_guard guard(mutex_);
    Command command = parseCommand(request);
    char letter = command.letter;
    if (letter == '?') return errorReply(letter, kUnknownCommand);
    if (busyLeft_ > 0) {
        --busyLeft_;
        return errorReply(letter, kBusy);
    }
    if ((letter == 'D' || letter == 'd') && refuseNext_) {
        refuseNext_ = false;
        return errorReply(letter, refuseCode_);
    }
    // The display and the open document need no fiscal memory.
    if (letter == '7') {
        if (!command.wellFormed || command.fields.size() != 2 || (command.fields[0] != "1" && command.fields[0] != "2"))
            return errorReply(letter, kBadFields);
        display_[command.fields[0] == "1" ? 0 : 1] = command.fields[1].substr(0, kDisplayWidth);
        return okReply(letter);
    }
    if (letter == '^') {
        if (!command.wellFormed || !command.fields.empty()) return errorReply(letter, kBadFields);
        return okReply(letter, {"0"});  // signing is one step: no document is ever left open
    }
    Handler handler = handlerFor(letter);
    if (!handler) return errorReply(letter, kUnknownCommand);

    // When the lock is not had in time, nothing is loaded and there is nothing to unlock.
    if (!memory_->lock(kLockWait)) return errorReply(letter, kBusy);
    std::string reply;
    auto state = memory_->load();
    // When the state cannot be loaded, its error text goes to damagedReply, so no handler runs on
    // state that was not read.
    if (!state) {
        reply = damagedReply(letter, state.error());
    } else {
        // The handler sees the device time as this PC time plus the stored clock offset
        // (Context::now).
        Context context{*memory_, state.value(), clock_->now()};
        reply = handler(command, context);
    }
    // Unlocks on both paths, after the reply is built.
    memory_->unlock();
    return reply;
}

void DeviceModel::busyFor(int requests) {
    std::lock_guard guard(mutex_);
    // A negative count is clamped to 0, which clears the busy fault.
    busyLeft_ = std::max(requests, 0);
}

void DeviceModel::refuseNextDocument(std::int16_t code) {
    std::lock_guard guard(mutex_);
    refuseNext_ = true;
    refuseCode_ = code;
}

void DeviceModel::clearFaults() {
    std::lock_guard guard(mutex_);
    busyLeft_ = 0;
    refuseNext_ = false;
    wire_.clear();
}

std::string DeviceModel::display(int line) const {
    std::lock_guard guard(mutex_);
    return line == 2 ? display_[1] : display_[0];
}

// Takes at most two words; a third word rejects the line. For example, "busy 3" calls busyFor(3).
// The setters lock the mutex themselves, so only "status" locks it here.
std::string DeviceModel::control(std::string_view line) {
    std::istringstream words{std::string(line)};
    std::string verb, argument, extra;
    words >> verb >> argument >> extra;
    if (!extra.empty()) return "ERR too many words";
    auto count = readInt(argument);
    if (verb == "busy" || verb == "silent" || verb == "garble" || verb == "drop") {
        // The four counted faults need a count of zero or more: "busy -1" and "busy" alone are
        // refused.
        if (!count || *count < 0) return "ERR " + verb + " needs a count";
        if (verb == "busy") busyFor(*count);
        else if (verb == "silent")
            wire_.silentFor(*count);
        else if (verb == "garble")
            wire_.garbleFor(*count);
        else
            wire_.dropFor(*count);
        return "OK";
    }
    if (verb == "refuse") {
        // Without an argument the refusal uses -10; a given code must fit in 16 bits, from -32768
        // to 32767.
        if (!argument.empty() && (!count || *count < -32768 || *count > 32767)) return "ERR refuse takes a code";
        refuseNextDocument(argument.empty() ? kDocumentRefused : static_cast<std::int16_t>(*count));
        return "OK";
    }
    // "clear" and "status" take no argument; "clear 1" falls through to the unknown-command
    // answer.
    if (verb == "clear" && argument.empty()) {
        clearFaults();
        return "OK";
    }
    if (verb == "status" && argument.empty()) {
        std::lock_guard guard(mutex_);
        return "OK busy=" + std::to_string(busyLeft_) + " silent=" + std::to_string(wire_.silentLeft()) +
               " garble=" + std::to_string(wire_.garbleLeft()) + " drop=" + std::to_string(wire_.dropLeft()) +
               " refuse=" + (refuseNext_ ? std::to_string(refuseCode_) : std::string("none"));
    }
    return "ERR unknown control command";
}

}  // namespace quon::emulator
