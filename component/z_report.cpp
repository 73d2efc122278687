/*
 * Runs the Z report on a port under the journal's port lock. The Z is recorded as open in the
 * journal before "Q/" is sent, and the entry is cleared once the outcome is known. A later call
 * that finds the entry still open reads that Z back from the device; if the device shows nothing
 * since, the call answers with that Z instead of closing a second day.
 */
#include "component/z_report.h"

#include "common/codec.h"
#include "common/device/result_codes.h"
#include "component/component_texts.h"
#include "component/device_records.h"
#include "component/signing.h"

namespace quon::component {
namespace {

// Rebuilds a reply for a Z recovered from the device's records, in the order in which the live
// reply's fields 3 to 8 are read below.
std::string replyOf(const ZRecord& z) {
    return "Q/0/OK/" + z.zNumber + "/" + z.dateTime + "/" + z.count + "/" + z.firstTotal + "/" + z.lastTotal + "/" +
           z.hash + "/";
}

ZResult failureOf(const DeviceFailure& f) { return ZResult{f.code, f.text}; }

}  // namespace

ZResult closeDay(ComponentContext& context, const std::string& port, bool keepFiles) {
    SignJournal::PortLock lock(context.journal, port);
    if (!lock.held()) return ZResult{kBusy, utf8ToWin1253(portBusyText(port))};
    DeviceFailure failure;
    auto status = readStatus(context, port, failure);
    if (!status) return failureOf(failure);

    if (auto pending = context.journal.pendingZ(port)) {
        auto records = readZRecords(context, port, status->serial, *pending, *pending, failure);
        if (!records) return failureOf(failure);
        if (!records->empty()) {
            const ZRecord& z = records->front();
            if (keepFiles && !keepZFile(context, port, z, failure)) return failureOf(failure);
            // Example: a pending Z 41, with the device showing today at 0 and open Z 42, means Z
            // 41 was closed and nothing followed it.
            if (status->today == 0 && status->openZ == *pending + 1) {
                (void)context.journal.clearZ(port);
                return ZResult{0, replyOf(z), status->serial};
            }
        }
        if (auto cleared = context.journal.clearZ(port); !cleared)
            return ZResult{kJournalFailed, utf8ToWin1253(cleared.error())};
    }

    if (auto opened = context.journal.openZ(port, status->openZ); !opened)
        return ZResult{kJournalFailed, utf8ToWin1253("Αδύνατη η καταγραφή του 'Ζ': " + opened.error())};
    DeviceReply reply = context.links.request(port, "Q/");
    // When it is unknown whether the device acted, the journal entry stays open, so the next call
    // can recover that Z.
    if (fateUnknown(reply.code)) return ZResult{reply.code, reply.text};
    if (!reply.ok()) {
        (void)context.journal.clearZ(port);
        return ZResult{reply.code, reply.text};
    }
    auto z = parseDeviceZRecord(reply.field(3) + ";" + reply.field(4) + ";" + reply.field(5) + ";" + reply.field(6) +
                                    ";" + reply.field(7) + ";" + reply.field(8),
                                status->serial);
    if (!z) return ZResult{kBadDeviceReply, utf8ToWin1253(texts::kUnreadableReply)};
    if (keepFiles && !keepZFile(context, port, *z, failure)) return failureOf(failure);
    (void)context.journal.clearZ(port);
    return ZResult{0, reply.raw, status->serial};
}

}  // namespace quon::component
