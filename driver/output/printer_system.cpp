/*
 * Finds printers by exact device name in the system's ordered list and passes raw jobs to the
 * printer system unchanged.
 */
#include "driver/output/printer_system.h"

namespace quon {

namespace {

int positionOf(const std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

int FindPrinterIndex(IPrinterSystem& printers, std::string_view deviceName) {
    return positionOf(printers.printerNames(), deviceName);
}

int DefaultPrinterIndex(IPrinterSystem& printers) {
    std::string name = printers.defaultPrinter();
    // An empty name means there is no default. A default that is missing from the printer list
    // also gives -1.
    return name.empty() ? -1 : positionOf(printers.printerNames(), name);
}

int RawPrintToPrinter(IPrinterSystem& printers, const std::string& deviceName, std::string_view data) {
    return printers.rawJob(deviceName, data);
}

}  // namespace quon
