// quonUpdater: the resident tax-file upload service. It takes no arguments;
// the driver starts it when no program with its caption answers and asks it
// to close at the driver's own exit.

#include <QApplication>
#include <cstdlib>

#include "common/clock.h"
#include "common/device/get_box.h"
#include "common/log.h"
#include "common/paths.h"
#include "common/private_files.h"
#include "common/qt/local_peers.h"
#include "common/qt/qt_log_filter.h"
#include "common/qt/qt_prompter.h"
#include "common/qt/unsaved_edits.h"
#include "updater/frm_param.h"
#include "updater/frm_service.h"
#include "updater/param3_file.h"
#include "updater/service_cycle.h"
#include "updater/window_texts.h"

int main(int argc, char** argv) {
    quon::setLogName(quon::updater::text::kTitle);
    quon::installQtLogFilter();
    // What the program makes is the shop's: its group's and nobody else's.
    quon::useShopFileModes();
    // Started by the driver on a machine without a display it still serves.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(quon::updater::text::kTitle));
    QApplication::setQuitOnLastWindowClosed(false);  // it lives hidden in the tray

    quon::QtPrompter dialogs;
    quon::NonInteractivePrompter unattended;
    quon::IPrompter& prompter = quon::runsWithoutDisplay() ? static_cast<quon::IPrompter&>(unattended) : dialogs;
    const std::filesystem::path folder = quon::dataFolder();  // Param2.ini, Param3.ini

    // The component's messages never hold up the cycle: one device's error
    // box must not stop the other devices' turn until someone clicks.
    quon::QtNonBlockingPrompter notices;
    quon::SetBoxHost(quon::runsWithoutDisplay() ? static_cast<quon::IPrompter&>(unattended) : notices);
    quon::SystemClock clock;
    quon::updater::ServiceCycle cycle(
        {folder, &clock, [] { return quon::GetBox(); }, [] { return quon::updater::GetProp(); }, {}});
    quon::updater::FrmService frmservice(cycle, [&prompter, folder](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<quon::updater::FrmParam>(prompter, folder, parent);
    });
    quon::updater::SetProp(quon::updater::loadParam3(folder));
    frmservice.startUp(quon::updater::GetProp().autoStart);

    // Closing the window ends the program, as its close box does.
    quon::PeerListener listener(quon::updater::text::kTitle, [&frmservice](pid_t asker) {
        quon::logLine("asked to close by process " + std::to_string(asker) + " with the close message");
        // Nobody may be there to answer the parameters window's question.
        quon::dropUnsavedEdits("the program was asked to close");
        frmservice.close();
    });
    if (!listener.listening())
        quon::logWarning("not listening for the close message: " + listener.error().toStdString());

    const int code = app.exec();
    quon::logLine("ended");
    return code;
}
