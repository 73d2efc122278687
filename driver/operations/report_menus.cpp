/*
 * Builds one QObject, parented to the window, that owns the progress dialog, a context pointing at
 * that dialog, and the four operation groups. It registers one lambda per menu item through the
 * host's wire callback. Qt deletes the object together with its parent window, so the this pointer
 * the lambdas capture stays valid as long as the window does.
 */
#include "driver/operations/report_menus.h"

#include <QObject>

#include "driver/operations/backup_menus.h"
#include "driver/operations/checks.h"
#include "driver/operations/information.h"
#include "driver/operations/qt_progress.h"
#include "driver/operations/reports.h"

namespace quon {

namespace {
// The operations and what they share, owned by the window.
class ReportMenus final : public QObject {
public:
    // Members initialise in declaration order: progress_ before ctx_, which points at it, and ctx_
    // before the groups, which keep references to it.
    ReportMenus(const ReportMenusHost& host, OperationsContext context)
        : QObject(host.window),
          host_(host),
          progress_(host.window),
          ctx_(withProgress(std::move(context), &progress_)),
          reports_(ctx_),
          checks_(ctx_),
          information_(ctx_),
          backup_(ctx_) {}

    void wire() {
        const auto& w = host_.wire;
        w(MenuItem::ZReport, [this] { reports_.ZReport(); });
        // The tray's Z entry runs the same Z report as the menu entry.
        w(MenuItem::TrayZPort, [this] { reports_.ZReport(); });
        w(MenuItem::XReportAll, [this] { reports_.XReportAll(); });
        w(MenuItem::XReportChoose, [this] { reports_.XReportChosen(); });
        w(MenuItem::FiscalMemoryRead, [this] { reports_.FiscalMemoryReport(); });
        w(MenuItem::ResendSignatures, [this] { reports_.ReSendSignatures(); });
        w(MenuItem::CheckDevice, [this] { checks_.CheckDevice(); });
        w(MenuItem::CheckDeviceRange, [this] { checks_.CheckDeviceRange(); });
        // The folder and the file are read when the entry runs, not when it is wired, so the
        // current selection is used.
        w(MenuItem::CheckSignature, [this] { checks_.CheckSignature(host_.selectedFolder(), host_.selectedFile()); });
        w(MenuItem::DocTypeRecords, [this] { information_.DocumentTypeRecords(); });
        w(MenuItem::DocumentRecords, [this] { information_.DocumentRecords(); });
        w(MenuItem::ZRecords, [this] { information_.ZRecords(); });
        w(MenuItem::WebUpdate, [this] { information_.WebUpdate(); });
        w(MenuItem::DriverVersion, [this] { information_.ShowDriverVersion(); });
        w(MenuItem::DeviceVersion, [this] { information_.ShowDeviceVersion(); });
        w(MenuItem::RunInfo, [this] { information_.ShowRunInfo(); });
        w(MenuItem::Backup, [this] { backup_.Backup(); });
        w(MenuItem::DeleteHistory, [this] { backup_.DeleteHistory(); });
    }

private:
    // The context is taken by value, so only this object's copy carries the dialog.
    static OperationsContext withProgress(OperationsContext ctx, IProgress* progress) {
        ctx.progress = progress;
        return ctx;
    }

    // The host is kept as a copy, so its callbacks outlive the caller's struct.
    ReportMenusHost host_;
    QtProgress progress_;
    OperationsContext ctx_;
    Reports reports_;
    Checks checks_;
    Information information_;
    BackupMenus backup_;
};
}  // namespace

// The object is not kept here; the window, as its Qt parent, deletes it.
void wireReportMenus(const ReportMenusHost& host, OperationsContext context) {
    (new ReportMenus(host, std::move(context)))->wire();
}

}  // namespace quon
