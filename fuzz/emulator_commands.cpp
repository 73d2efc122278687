// The emulated device's command parser and commands: a few requests (one a
// line; a line starting with "#" is a control line) on a fresh fiscal memory.
// Every reply has the reply's shape, and no sequence of requests leaves a
// fiscal memory that fails its own check when the device starts again.

#include <filesystem>
#include <memory>
#include <string>

#include "common/clock.h"
#include "emulator/device_model.h"
#include "fuzz/fuzz_support.h"

using namespace quon;
using fuzz::shown;
namespace fs = std::filesystem;

namespace {

const LocalTime kNow{2026, 12, 13, 10, 30, 0, 0};

std::shared_ptr<emulator::DeviceModel> openDevice(const fs::path& folder) {
    auto device = emulator::DeviceModel::open(folder, {"ABC12345678", std::make_shared<FixedClock>(kNow)});
    FUZZ_CHECK(device.ok(), "the device does not open: " + (device.ok() ? std::string() : device.error()));
    return *device;
}

// A fresh fiscal memory, made once and copied for every input.
const fs::path& freshMemory() {
    static const fs::path made = [] {
        fs::path folder = fuzz::freshFolder("device-template") / "memory";
        (void)openDevice(folder);
        return folder;
    }();
    return made;
}

// "<letter>/<code>/<text>/" and data fields, each ended by "/".
void checkReply(const std::string& request, const std::string& reply) {
    const std::string where = shown(request) + " -> " + shown(reply);
    FUZZ_CHECK(reply.size() >= 4 && reply[1] == '/' && reply.back() == '/', "no reply shape: " + where);
    const char letter = request.size() >= 2 && request[1] == '/' ? request[0] : '?';
    FUZZ_CHECK(reply[0] == letter || reply[0] == '?', "another letter: " + where);
    const std::size_t codeEnd = reply.find('/', 2);
    const std::string code = reply.substr(2, codeEnd - 2);
    FUZZ_CHECK(!code.empty() && code.find_first_not_of("-0123456789") == std::string::npos, "no code: " + where);
    FUZZ_CHECK(code != "40", "the fiscal memory fails its check: " + where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    const fs::path folder = fuzz::freshFolder("device") / "memory";
    fs::copy(freshMemory(), folder, fs::copy_options::recursive);
    {
        auto device = openDevice(folder);
        for (int n = 0; n < 12 && !in.empty(); ++n) {
            const std::string line(in.until('\n'));
            if (!line.empty() && line[0] == '#') {
                const std::string answer = device->control(line.substr(1));
                FUZZ_CHECK(answer.rfind("OK", 0) == 0 || answer.rfind("ERR ", 0) == 0,
                           "control " + shown(line) + " -> " + shown(answer));
                continue;
            }
            checkReply(line, device->handle(line));
        }
    }
    // The device started again on what the requests left.
    auto again = openDevice(folder);
    checkReply("a/", again->handle("a/"));
    checkReply("C/", again->handle("C/"));
    return 0;
}
