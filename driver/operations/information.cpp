/*
 * Carries out the information menu actions. Each gets the component through usableBox and stops
 * after its error box when there is none. The record views and the web update pass the component
 * the device serial read on the port; the Z view and the web update first push the current
 * settings into the component. The version boxes format either the driver's compiled-in version or
 * the device's multi-line reply. The run-info action gathers its figures and hands them to the
 * shared display.
 */
#include "driver/operations/information.h"

#include <algorithm>

#include "common/codec.h"
#include "common/device/box_settings.h"
#include "common/device/result_codes.h"
#include "common/settings/cls_prop.h"
#include "common/text_file.h"
#include "driver/operations/operation_texts.h"
#include "driver/operations/run_info.h"

namespace quon {

// The three numbers are compile-time macros, so this needs no device.
DriverVersion driverVersion() { return {QUON_VERSION_MAJOR, QUON_VERSION_MINOR, QUON_VERSION_REVISION}; }

void Information::DocumentTypeRecords() {
    if (IBox* box = usableBox(ctx_)) box->docsTypesView();
}

void Information::DocumentRecords() {
    IBox* box = usableBox(ctx_);
    if (!box) return;
    box->eFilesView(BoxSerial(*box, ctx_.drv.Port()), utf8ToWin1253(texts::kDocumentRecordsTitle));
}

void Information::ZRecords() {
    IBox* box = usableBox(ctx_);
    if (!box) return;
    SetBoxProperties(*box, ctx_.prop);
    box->zStatusView(BoxSerial(*box, ctx_.drv.Port()));
}

void Information::WebUpdate() {
    IBox* box = usableBox(ctx_);
    if (!box) return;
    SetBoxProperties(*box, ctx_.prop);
    const std::int16_t result = box->updateServer(BoxSerial(*box, ctx_.drv.Port()), false);
    // Other results: the component has reported them.
    if (result == kUploadSent || result == kUploadNothingPending)
        showMessage(ctx_, texts::kWebUpdateDone, MsgIcon::Information);
}

void Information::ShowDriverVersion() {
    const DriverVersion v = driverVersion();
    // For example, version 2, 5, 17 shows kDriverVersion followed by "2.5", a line break, then
    // kDriverRevision followed by "17".
    showMessage(ctx_,
                texts::kDriverVersion + std::to_string(v.major) + "." + std::to_string(v.minor) + "\r\n" +
                    texts::kDriverRevision + std::to_string(v.revision),
                MsgIcon::Information);
}

void Information::ShowDeviceVersion() {
    if (!requireOnLine(ctx_)) return;
    IBox* box = usableBox(ctx_);
    if (!box) return;
    std::int16_t err = 0;
    std::string reply;
    box->GetVersionInfo(ctx_.drv.Port(), err, reply, false, "");
    // Every nonzero error gets the same box, titled with kDriverTitle rather than the program's
    // title.
    if (err != 0) {
        showMessage(ctx_, texts::kDeviceReadProblem, MsgIcon::Information, texts::kDriverTitle);
        return;
    }
    // A reply of fewer lines leaves the missing ones empty.
    std::vector<std::string> lines;
    // Splits on CR LF and converts each piece from Windows-1253. "A\r\nB" gives two lines; a reply
    // ending in CR LF gives an empty last line.
    for (std::size_t start = 0;;) {
        const std::size_t end = reply.find("\r\n", start);
        lines.push_back(win1253ToUtf8(reply.substr(start, end - start)));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    // The list only ever grows: a reply of six lines keeps all six, but only the first four are
    // shown.
    lines.resize(std::max<std::size_t>(lines.size(), 4));
    showMessage(ctx_,
                texts::kDeviceLine + lines[0] + "\r" + texts::kDeviceVersionLine + lines[1] + "\r" +
                    texts::kComponentVersionLine + lines[2] + "\r" + texts::kAuthorLine + lines[3],
                MsgIcon::Information, texts::kDriverTitle);
}

void Information::ShowRunInfo() {
    // The menu exists only in the interactive run, whose stored command line
    // is empty.
    const RunInfoFigures figures = gatherRunInfo(ctx_.clock, "", ctx_.appFolder, ctx_.currentFolder);
    quon::ShowRunInfo("msg", figures, ctx_.prompter, titleOf(ctx_), nullptr);
}

}  // namespace quon
