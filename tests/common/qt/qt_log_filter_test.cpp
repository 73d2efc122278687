/*
 * Tests the filter for Qt's own messages. qtMessageLogged decides from the type, category and text
 * whether a message reaches the log, and qtMessageLevel gives the log level for each Qt type.
 * installQtLogFilter puts a handler in place that writes the messages it keeps to stderr with a
 * priority prefix. The last test removes that handler again so later tests see Qt's default
 * handling.
 */
#include "common/qt/qt_log_filter.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <optional>

#include "support/journal_stderr.h"

namespace quon {
namespace {

TEST(QtLogFilter, KeepsQtsRealMessagesAndDropsThePlatformsNotices) {
    struct Case {
        QtMsgType type;
        const char* category;
        const char* message;
        bool logged;
    };
    // Neither the category nor the type decides alone. qt.qpa.xcb is dropped for an XCB error but
    // kept for a display that cannot be reached. The lowercase "the plugin does not support" line
    // is kept while "This plugin" is dropped, so the match depends on the exact wording.
    const Case cases[] = {
        // What the offscreen platform, a missing runtime folder and the tray say to nobody.
        {QtWarningMsg, "default", "This plugin does not support propagateSizeHints()", false},
        {QtWarningMsg, "default", "This plugin does not support raise()", false},
        {QtWarningMsg, "default", "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-shop'", false},
        {QtWarningMsg, "qt.core.qobject.connect",
         "QObject::connect: No such signal QPlatformNativeInterface::systemTrayWindowChanged(QScreen*)", false},
        {QtWarningMsg, "default", "No such signal QPlatformNativeInterface::systemTrayWindowChanged(QScreen*)", false},
        {QtWarningMsg, "qt.qpa.fonts",
         "Populating font family aliases took 152 ms. Replace uses of missing font family \"Courier New\"", false},
        {QtInfoMsg, "qt.qpa.offscreen", "offscreen notice", false},
        {QtWarningMsg, "qt.qpa.xcb", "QXcbConnection: XCB error: 3 (BadWindow)", false},
        // Why the platform could not start, and anything critical or fatal, stay.
        {QtWarningMsg, "qt.qpa.plugin",
         "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.", true},
        {QtWarningMsg, "qt.qpa.xcb", "could not connect to display :0", true},
        {QtCriticalMsg, "qt.qpa.xcb", "QXcbIntegration: Cannot create platform OpenGL context", true},
        {QtFatalMsg, "default", "This application failed to start because no Qt platform plugin could be initialized.",
         true},
        // Qt's real warnings: a runtime folder that is not the user's is the driver's lock folder.
        {QtWarningMsg, "default",
         "QStandardPaths: wrong permissions on runtime directory /run/user/1000, 0770 instead of 0700", true},
        {QtWarningMsg, "default", "QSocketNotifier: Invalid socket specified", true},
        {QtWarningMsg, "qt.core.qobject.connect", "QObject::connect: No such signal FrmPrint::stageChanged()", true},
        {QtWarningMsg, "qt.network.ssl", "No functional TLS backend was found", true},
        {QtWarningMsg, "default", "the plugin does not support propagateSizeHints()", true},
        // A debug message comes only when someone turned it on.
        {QtDebugMsg, "qt.qpa.input", "xi2: new device", true},
    };
    // The category and text are streamed with each failure so a wrong case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(qtMessageLogged(c.type, c.category, QString::fromUtf8(c.message)), c.logged)
            << c.category << ": " << c.message;
}

TEST(QtLogFilter, PrioritiesFollowQtsMessageTypes) {
    EXPECT_EQ(qtMessageLevel(QtDebugMsg), LogLevel::Debug);
    EXPECT_EQ(qtMessageLevel(QtInfoMsg), LogLevel::Info);
    EXPECT_EQ(qtMessageLevel(QtWarningMsg), LogLevel::Warning);
    // Critical maps to Error and fatal maps to Critical, one level above the names Qt uses.
    EXPECT_EQ(qtMessageLevel(QtCriticalMsg), LogLevel::Error);
    EXPECT_EQ(qtMessageLevel(QtFatalMsg), LogLevel::Critical);
}

// Real categories, so that qCWarning messages arrive with these names: the fonts notice must be
// dropped and the TLS warning kept.
Q_LOGGING_CATEGORY(lcFonts, "qt.qpa.fonts")
Q_LOGGING_CATEGORY(lcSsl, "qt.network.ssl")

TEST(QtLogFilter, InstalledQtsMessagesGoToTheLogWithTheirPriority) {
    installQtLogFilter();
    ::testing::internal::CaptureStderr();
    std::optional<testing::JournalStderr> journal(std::in_place);
    // Only the second warning and the two messages after it should appear: this one and the fonts
    // notice are dropped.
    qWarning("This plugin does not support propagateSizeHints()");
    qCWarning(lcFonts) << "Populating font family aliases took 152 ms.";
    qWarning("QSocketNotifier: Invalid socket specified");
    qCWarning(lcSsl, "No functional TLS backend was found");
    qCritical("QLockFile: cannot\nbe removed");
    journal.reset();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Puts Qt's default handler back so that later tests do not log through this filter.
    qInstallMessageHandler(nullptr);
    // Default-category messages are written bare, while named categories get a "category: "
    // prefix. The newline inside the critical message is shown as " ⏎ ", and the critical message
    // is logged at <3>.
    EXPECT_EQ(said,
              "<4>QSocketNotifier: Invalid socket specified\n"
              "<4>qt.network.ssl: No functional TLS backend was found\n"
              "<3>QLockFile: cannot ⏎ be removed\n");
}

}  // namespace
}  // namespace quon
