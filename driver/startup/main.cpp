// QuonDriver: the resident driver of the fiscal signing device.

#include <QApplication>
#include <cstdlib>

#include "common/device/get_box.h"
#include "common/paths.h"
#include "common/qt/instance_lock.h"
#include "common/qt/local_peers.h"
#include "common/process_runner.h"
#include "common/qt/qt_prompter.h"
#include "driver/output/cups_printer_system.h"
#include "driver/output/qt_graphic_printer.h"
#include "driver/startup/quon_driver_app.h"
#include "driver/startup/startup_module.h"

int main(int argc, char** argv) {
    const std::string commandLine = quon::joinArguments(argc, argv);
    // Where nobody can see a window (a server, a POS calling the command line
    // over ssh) the program still runs, without a display.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuonDriver"));
    QApplication::setQuitOnLastWindowClosed(false);  // the window hides in the tray

    quon::QtPrompter dialogs;
    quon::NonInteractivePrompter unattended;
    quon::IPrompter& prompter = quon::runsWithoutDisplay() ? static_cast<quon::IPrompter&>(unattended) : dialogs;
    quon::SetBoxHost(prompter);

    quon::LocalPeerRegistry peers;
    quon::PosixProcessRunner runner;
    quon::InstanceLock instance(QStringLiteral("QuonDriver"));
    quon::CupsPrinterSystem printers;
    quon::QtGraphicPrinter graphicPrinter;
    quon::SystemClock clock;
    std::error_code ec;
    const auto currentFolder = std::filesystem::current_path(ec);
    quon::QuonDriverApp driver({prompter, [] { return quon::GetBox(); }, peers, runner, instance, quon::appFolder(),
                                currentFolder, quon::driveRoot(), printers, graphicPrinter, clock});
    auto started = driver.start(commandLine);
    if (!started.runEventLoop) return started.exitCode;
    dialogs.setParent(driver.window());
    return app.exec();
}
