// QuonDriver: the resident driver of the fiscal signing device.

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "common/command_line.h"
#include "common/device/get_box.h"
#include "common/display_choice.h"
#include "common/log.h"
#include "common/paths.h"
#include "common/private_files.h"
#include "common/process_runner.h"
#include "common/qt/instance_lock.h"
#include "common/qt/local_peers.h"
#include "common/qt/qt_log_filter.h"
#include "common/qt/qt_prompter.h"
#include "common/qt/unsaved_edits.h"
#include "driver/config/startup_flags.h"
#include "driver/config/startup_texts.h"
#include "driver/output/cups_printer_system.h"
#include "driver/output/qt_graphic_printer.h"
#include "driver/output/raw_output.h"
#include "driver/startup/frm_drv.h"
#include "driver/startup/program_end.h"
#include "driver/startup/quon_driver_app.h"
#include "driver/startup/startup_module.h"

namespace {

// An end asked for from outside: the program closes as from its "Έξοδος"
// menu, and ends even if a window still refused to close (Qt's quit() gives
// way to any window that ignores its close).
void endAsked(quon::QuonDriverApp& driver, const std::string& reason) {
    if (driver.window()) driver.window()->exitProgram(reason);
    QCoreApplication::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    quon::installQtLogFilter();
    // What the program makes is the shop's: its group's and nobody else's.
    quon::useShopFileModes();
    const std::string commandLine = quon::joinArguments(argc, argv);
    // A command line is one operation answered in result files; everything
    // else starts the resident driver, whose every end is logged.
    const bool resident = quon::parseCommandLine(commandLine).CommandLine.empty();
    // A command line where nobody can see a window (a server, a POS calling
    // over ssh) makes none: no application object with its platform and
    // fonts, no main or status window. A graphic printout starts the
    // windowing it needs, offscreen, when it comes.
    const bool windowless = !resident && !quon::displayAvailable();
    // Where nobody can see a window the program still runs, without a display.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::unique_ptr<QGuiApplication> app;
    if (!windowless) {
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);  // the window hides in the tray
    }
    QCoreApplication::setApplicationName(QString::fromUtf8(quon::texts::kDriverTitle));

    quon::QtPrompter dialogs;
    quon::NonInteractivePrompter unattended;
    quon::IPrompter& prompter = windowless || quon::runsWithoutDisplay() ? static_cast<quon::IPrompter&>(unattended)
                                                                         : dialogs;
    quon::SetBoxHost(prompter);

    quon::LocalPeerRegistry peers;
    quon::PosixProcessRunner runner;
    quon::InstanceLock instance(QString::fromUtf8(quon::texts::kDriverTitle));
    // The settings and the fiscal data live in the data folder; the other
    // programs beside this one.
    const auto data = quon::dataFolder();
    // A user outside the shop's group is told why nothing can be signed; a
    // resident driver could do nothing there and ends, a command line still
    // answers its caller.
    const auto dataProblem = quon::dataFolderProblem(data);
    if (dataProblem) {
        quon::logLine("the data folder cannot be used, join its group (then log in again): " + *dataProblem,
                      quon::LogLevel::Error);
        if (resident) {
            prompter.message(
                {quon::texts::kDataFolderUnusable + *dataProblem, quon::MsgIcon::Error, quon::texts::kDriverTitle});
            quon::logProgramEnd("the data folder cannot be used", quon::LogLevel::Error);
            quon::logEnded(1);
            return 1;
        }
    }
    // A print server that stops answering fails a print after the outputs' wait.
    quon::CupsPrinterSystem printers({}, quon::PortMap::loadDefault(data).wait());
    quon::QtGraphicPrinter graphicPrinter(
        [&app, &argc, argv] {
            if (!QCoreApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
        },
        [&printers](const std::string& queue) { return quon::FindPrinterIndex(printers, queue) >= 0; });
    quon::SystemClock clock;
    std::error_code ec;
    const auto currentFolder = std::filesystem::current_path(ec);
    quon::AppEnvironment environment{prompter,      [] { return quon::GetBox(); },
                                     peers,         runner,
                                     instance,      data,
                                     currentFolder, quon::driveRoot(),
                                     printers,      graphicPrinter,
                                     clock};
    environment.windowless = windowless;
    environment.programFolder = quon::appFolder();
    quon::QuonDriverApp driver(std::move(environment));

    bool endRequested = false, looping = false;
    if (resident) {
        quon::logLine("started" + (commandLine.empty() ? std::string() : " with \"" + commandLine + "\"") +
                      ", folder " + currentFolder.string());
        quon::watchProgramEnd([&driver, &dialogs, &endRequested, &looping] {
            // A box waiting for a click would hold the end back for ever:
            // nobody is going to answer it now, nor a window's question
            // about its unsaved edits.
            dialogs.answerUnattended();
            quon::dropUnsavedEdits("the program was asked to end");
            endRequested = true;
            // During start-up the end comes once start() returns (a quit
            // asked before the event loop runs would be lost).
            if (!looping) return;
            endAsked(driver, "an end was requested");
        });
    }
    auto started = driver.start(commandLine);
    if (endRequested && started.runEventLoop) {
        if (driver.window()) driver.window()->exitProgram("an end was requested during start-up");
        quon::logEnded(0);
        return 0;
    }
    if (!started.runEventLoop) {
        if (resident) {
            quon::logProgramEnd(started.endReason.empty() ? "the start-up ended" : started.endReason,
                                started.exitCode == 0 ? quon::LogLevel::Info : quon::LogLevel::Error);
            quon::logEnded(started.exitCode);
        }
        return started.exitCode;
    }
    dialogs.setParent(driver.window());

    // Other programs of this user may ask it to close, with the close message
    // only; a caption another running driver holds stays that driver's.
    quon::PeerListener listener(quon::texts::kDriverTitle, [&driver](pid_t asker) {
        quon::logProgramEnd("asked to close by process " + std::to_string(asker) + " with the close message");
        quon::dropUnsavedEdits("the program was asked to close");
        endAsked(driver, "the close message");
    });
    if (!listener.listening())
        quon::logWarning("not listening for the close message: " + listener.error().toStdString());

    looping = true;
    const int code = QApplication::exec();
    quon::logEnded(code);
    return code;
}
