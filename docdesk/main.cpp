// docdesk: the document-type manager the driver's menu starts. It edits the
// Documents.Dat of its current folder, the file the signing engine reads.

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "common/log.h"
#include "common/private_files.h"
#include "common/qt/qt_log_filter.h"
#include "common/qt/qt_prompter.h"
#include "docdesk/docdesk_texts.h"
#include "docdesk/frm_docdesk.h"

int main(int argc, char** argv) {
    quon::setLogName("docdesk");
    quon::installQtLogFilter();
    // What the program makes is the shop's: its group's and nobody else's.
    quon::useShopFileModes();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("docdesk"));

    quon::QtPrompter dialogs;
    quon::NonInteractivePrompter unattended;
    const bool unseen = quon::runsWithoutDisplay();
    quon::IPrompter& prompter = unseen ? static_cast<quon::IPrompter&>(unattended) : dialogs;

    std::error_code ec;
    quon::docdesk::FrmDocDesk window(prompter, std::filesystem::current_path(ec));
    dialogs.setParent(&window);
    if (unseen) {
        // Nobody can use the window: it is closed at once, the file untouched.
        QTimer::singleShot(0, &window, [&window] { window.done(QDialog::Rejected); });
        quon::logLine("no display, the window was closed unused");
    }
    window.exec();
    return 0;
}
