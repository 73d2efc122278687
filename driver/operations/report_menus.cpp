#include "driver/operations/report_menus.h"

#include <QObject>

#include "driver/operations/backup_menus.h"
#include "driver/operations/checks.h"
#include "driver/operations/information.h"
#include "driver/operations/qt_progress.h"
#include "driver/operations/reports.h"
#include "driver/startup/quon_driver_app.h"

namespace quon {

namespace {
// The operations and what they share, owned by the window.
class ReportMenus final : public QObject {
public:
    ReportMenus(FrmDrv& window, MainWindowController& controller, const AppEnvironment& env)
        : QObject(&window),
          window_(window),
          progress_(&window),
          ctx_{controller.state(), env.prompter,  window,           env.box,
               env.runner,         env.clock,     env.appFolder,    env.currentFolder,
               [&controller] { return controller.applicationTitle(); }, &progress_},
          reports_(ctx_),
          checks_(ctx_),
          information_(ctx_),
          backup_(ctx_) {}

    void wire() {
        FrmDrv& w = window_;
        w.wire(MenuItem::ZReport, [this] { reports_.ZReport(); });
        w.wire(MenuItem::TrayZPort, [this] { reports_.ZReport(); });
        w.wire(MenuItem::XReportAll, [this] { reports_.XReportAll(); });
        w.wire(MenuItem::XReportChoose, [this] { reports_.XReportChosen(); });
        w.wire(MenuItem::FiscalMemoryRead, [this] { reports_.FiscalMemoryReport(); });
        w.wire(MenuItem::ResendSignatures, [this] { reports_.ReSendSignatures(); });
        w.wire(MenuItem::CheckDevice, [this] { checks_.CheckDevice(); });
        w.wire(MenuItem::CheckDeviceRange, [this] { checks_.CheckDeviceRange(); });
        w.wire(MenuItem::CheckSignature, [this] { checks_.CheckSignature(selectedFolder(), selectedFile()); });
        w.wire(MenuItem::DocTypeRecords, [this] { information_.DocumentTypeRecords(); });
        w.wire(MenuItem::DocumentRecords, [this] { information_.DocumentRecords(); });
        w.wire(MenuItem::ZRecords, [this] { information_.ZRecords(); });
        w.wire(MenuItem::WebUpdate, [this] { information_.WebUpdate(); });
        w.wire(MenuItem::DriverVersion, [this] { information_.ShowDriverVersion(); });
        w.wire(MenuItem::DeviceVersion, [this] { information_.ShowDeviceVersion(); });
        w.wire(MenuItem::RunInfo, [this] { information_.ShowRunInfo(); });
        w.wire(MenuItem::Backup, [this] { backup_.Backup(); });
        w.wire(MenuItem::DeleteHistory, [this] { backup_.DeleteHistory(); });
    }

private:
    std::string selectedFile() const {
        const QListWidgetItem* item = window_.fileList()->currentItem();
        return item && item->isSelected() ? item->text().toStdString() : std::string();
    }
    std::filesystem::path selectedFolder() const { return window_.currentFolder().toStdString(); }

    FrmDrv& window_;
    QtProgress progress_;
    OperationsContext ctx_;
    Reports reports_;
    Checks checks_;
    Information information_;
    BackupMenus backup_;
};
}  // namespace

void wireReportMenus(FrmDrv& window, MainWindowController& controller, const AppEnvironment& env) {
    (new ReportMenus(window, controller, env))->wire();
}

}  // namespace quon
