#pragma once
// What the main window tells about the device and the driver: the
// component's record views, the web update, the two version boxes and the
// run-environment text.

#include "driver/operations/operations_context.h"

namespace quon {

// The driver's version as its version box shows it.
struct DriverVersion {
    int major = 0, minor = 0, revision = 0;
};
DriverVersion driverVersion();

class Information {
public:
    explicit Information(OperationsContext& ctx) : ctx_(ctx) {}

    // "Εγγραφές Λεκτικών Παραστατικών"
    void DocumentTypeRecords();
    // "Εγγραφές Παραστατικών"
    void DocumentRecords();
    // "Εγγραφές 'Z'"
    void ZRecords();
    // "Ενημέρωση web Server"
    void WebUpdate();
    // "Έκδοση Λογισμικού"
    void ShowDriverVersion();
    // "Έκδοση Λογισμικού EAΦΔΣΣ"
    void ShowDeviceVersion();
    // "Πληροφορίες Περιβάλλοντος"
    void ShowRunInfo();

private:
    OperationsContext& ctx_;
};

}  // namespace quon
