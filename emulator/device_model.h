#pragma once
// The emulated signing device: a fiscal memory in a folder and the command
// set of emulator/COMMANDS.md. The program quon-emulator serves it over a
// pseudo-terminal and TCP; the device component hosts it in-process for the
// "emulated" port (link::LinkClient::inProcess).
//
// Every request runs under an exclusive lock of the folder and re-reads the
// fiscal memory, so several processes (the driver, the tool, the updater)
// may host the same device. Everything a request changes is on disk (written
// to a temporary file, flushed, renamed) before its reply is made: killing
// the device at any moment loses nothing it acknowledged.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/device/result_codes.h"
#include "common/result.h"
#include "link/request_handler.h"
#include "link/wire_faults.h"

namespace quon::emulator {

class FiscalMemory;

struct DeviceSetup {
    // The serial number of a fiscal memory made now (three capital letters and
    // eight digits, e.g. "ABC12345678"); empty: a fresh random one. An
    // existing fiscal memory keeps its own.
    std::string serialNumber;
    // The PC clock the device clock runs on (plus its stored offset);
    // nothing: the system clock.
    std::shared_ptr<const IClock> clock;
};

class DeviceModel final : public link::IRequestHandler {
public:
    // Opens the fiscal memory in `folder`, creating the folder (the shop's group only)
    // with a new serial number and secret on first start.
    static Result<std::shared_ptr<DeviceModel>> open(const std::filesystem::path& folder, DeviceSetup setup = {});
    ~DeviceModel() override;

    // One command text (Windows-1253) to its reply text; see COMMANDS.md.
    std::string handle(const std::string& request) override;
    link::WireFaults* wireFaults() override { return &wire_; }

    // Fault injection for tests.
    void busyFor(int requests);                                     // next n requests: code 14
    void refuseNextDocument(std::int16_t code = kDocumentRefused);  // next "D/" or "d/"
    link::WireFaults& wire() { return wire_; }                      // silent, garble, drop
    void clearFaults();
    // The same as control lines: "busy N", "silent N", "garble N", "drop N",
    // "refuse [CODE]", "clear", "status". Answers "OK ..." or "ERR ...".
    std::string control(std::string_view line);

    const std::string& serialNumber() const;
    const std::filesystem::path& folder() const;
    // What the customer display shows (line 1 or 2), as "7/" set it.
    std::string display(int line) const;

private:
    DeviceModel(std::unique_ptr<FiscalMemory> memory, std::shared_ptr<const IClock> clock);

    std::unique_ptr<FiscalMemory> memory_;
    std::shared_ptr<const IClock> clock_;
    mutable std::mutex mutex_;
    link::WireFaults wire_;
    int busyLeft_ = 0;
    bool refuseNext_ = false;
    std::int16_t refuseCode_ = kDocumentRefused;
    std::string display_[2];  // the customer display, not fiscal
};

}  // namespace quon::emulator
