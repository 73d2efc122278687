// OtherQuon: the device programming tool. Its command line names one task;
// the task's window is shown, and the program ends when it closes.

#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/device/get_box.h"
#include "common/log.h"
#include "common/paths.h"
#include "common/private_files.h"
#include "common/process_runner.h"
#include "common/qt/qt_log_filter.h"
#include "common/qt/qt_prompter.h"
#include "tool/task_windows.h"
#include "tool/tool_command.h"
#include "tool/tool_texts.h"

int main(int argc, char** argv) {
    quon::setLogName(quon::tool::text::kTitle);
    quon::installQtLogFilter();
    // What the program makes is the shop's: its group's and nobody else's.
    quon::useShopFileModes();
    const std::string commandLine = quon::joinArguments(argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(quon::tool::text::kTitle));

    quon::QtPrompter dialogs;
    quon::NonInteractivePrompter unattended;
    quon::IPrompter& prompter = quon::runsWithoutDisplay() ? static_cast<quon::IPrompter&>(unattended) : dialogs;
    quon::SetBoxHost(prompter);

    const auto parsed = quon::tool::parseCommandLine(commandLine);
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        prompter.message({*message, quon::MsgIcon::Warning, quon::tool::text::kTitle});
        return 0;
    }
    const auto& request = std::get<quon::tool::TaskRequest>(parsed);
    quon::SystemClock clock;
    quon::PosixProcessRunner runner;
    std::error_code ec;
    quon::tool::ToolContext context{
        prompter,           [] { return quon::GetBox(); },     clock,        runner,
        quon::dataFolder(), std::filesystem::current_path(ec), request.port, request.server};
    if (quon::runsWithoutDisplay()) {
        // Nobody can use the window: it loads (what it says goes to the log)
        // and is closed at once, so that the program never waits for a click.
        QTimer::singleShot(0, [commandLine] {
            if (QWidget* window = QApplication::activeModalWidget()) window->close();
            quon::logLine("\"" + commandLine + "\": no display, the window was closed unused");
        });
    }
    switch (request.task) {
        case quon::tool::Task::Fmr: quon::tool::runFrmFMR(context); break;
        case quon::tool::Task::Header: quon::tool::runFrmHeader(context); break;
        case quon::tool::Task::Rtc: quon::tool::runFrmRTC(context); break;
        case quon::tool::Task::Tst: quon::tool::runFrmTst(context); break;
        case quon::tool::Task::HeaderAdd: quon::tool::runFrmHeaderAdd(context); break;
    }
    return 0;
}
