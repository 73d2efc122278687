#pragma once
// The system's printers through CUPS: the destinations in the order CUPS
// lists them, its default destination, and raw jobs (format raw, sent to the
// printer unchanged).
//
// libcups waits up to the given time for each step of a request and asks a
// silent server more than once, so one call costs several waits. A server
// that let a call fail that way is not asked again for a minute: the
// documents printed meanwhile fail at once instead of each paying the waits.

#include <chrono>

#include "driver/output/output_wait.h"
#include "driver/output/printer_system.h"

namespace quon {

class CupsPrinterSystem final : public IPrinterSystem {
public:
    // `server`: empty for the CUPS server the machine is set up for
    // (CUPS_SERVER, client.conf); else "host", "host:port" or a socket path.
    // A server that takes or answers nothing for `wait` fails the call.
    explicit CupsPrinterSystem(std::string server = {}, std::chrono::milliseconds wait = kOutputWait);

    std::vector<std::string> printerNames() override;
    std::string defaultPrinter() override;
    // RawPrintToPrinter's codes: -1 the server or the queue cannot be
    // reached, -2 the data could not be sent, -4 CUPS refused the document
    // (a CUPS job has no separate page or close step to fail). An empty
    // document sends no job.
    int rawJob(const std::string& printer, std::string_view data) override;
    // A host naming this machine, without a port, means this system's server.
    int rawJobOnServer(const std::string& host, const std::string& queue, std::string_view data) override;

private:
    using Clock = std::chrono::steady_clock;
    // False while a server that did not answer is resting.
    bool mayAsk() const;
    // After a call: a failure that took the whole wait means a silent server.
    void noteCall(Clock::time_point started, bool failed);

    std::string server_;
    std::chrono::milliseconds wait_;
    Clock::time_point silentUntil_{};
};

// True for "localhost", loopback addresses, "." and this machine's name.
bool isThisMachine(const std::string& host);

}  // namespace quon
