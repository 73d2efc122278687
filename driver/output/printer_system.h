#pragma once
// The system's printers as the print output sees them: the printer list in
// its order, the default printer and raw jobs. On Linux these are the CUPS
// destinations (cups_printer_system.h); tests may put a fake in its place.
// Printer names are the platform's (UTF-8); data are bytes, sent unchanged.

#include <string>
#include <string_view>
#include <vector>

namespace quon {

// RawPrintToPrinter's results.
enum RawPrintResult : int {
    kRawPrintOk = 0,
    kRawPrintCannotOpen = -1,
    kRawPrintWriteFailed = -2,
    kRawPrintEndPageFailed = -3,
    kRawPrintEndDocFailed = -4,
    kRawPrintCloseFailed = -5,
};

class IPrinterSystem {
public:
    virtual ~IPrinterSystem() = default;
    // Device names in the system's order; a position in this list is a
    // printer's position (the character-set files are named by it).
    virtual std::vector<std::string> printerNames() = 0;
    // The default printer's device name; empty when there is none.
    virtual std::string defaultPrinter() = 0;
    // One raw job of these bytes on the printer; a RawPrintResult.
    virtual int rawJob(const std::string& printer, std::string_view data) = 0;
    // One raw job on a queue of a named print server ("\\host\queue").
    virtual int rawJobOnServer(const std::string& host, const std::string& queue, std::string_view data) = 0;
};

// Position of the printer whose device name equals `deviceName` exactly
// (letter case counts); -1 when none.
int FindPrinterIndex(IPrinterSystem& printers, std::string_view deviceName);
// Position of the default printer; -1 when there is none.
int DefaultPrinterIndex(IPrinterSystem& printers);

// Sends `data` as one raw job to the printer: a RawPrintResult.
int RawPrintToPrinter(IPrinterSystem& printers, const std::string& deviceName, std::string_view data);

}  // namespace quon
