#include "common/qt/qt_log_filter.h"

#include <array>

namespace quon {

namespace {

struct Notice {
    std::string_view category;  // a prefix; empty: any
    std::string_view text;      // a part of it; empty: any
};

// The platform's notices, harmless to this program.
constexpr std::array kHarmless{
    Notice{"qt.qpa.", ""},
    Notice{"", "This plugin does not support "},  // propagateSizeHints(), raise(), grabbing the keyboard...
    Notice{"", "QStandardPaths: XDG_RUNTIME_DIR not set"},
    // The tray asks every platform for a signal only some have.
    Notice{"", "No such signal QPlatformNativeInterface::systemTrayWindowChanged"},
};

// Within those, what tells why the platform could not start.
constexpr std::array kTelling{
    Notice{"qt.qpa.plugin", ""},
    Notice{"qt.qpa.xcb", "could not connect to display"},
};

bool matches(const Notice& n, std::string_view category, const QString& message) {
    return category.starts_with(n.category) &&
           (n.text.empty() || message.contains(QLatin1String(n.text.data(), static_cast<qsizetype>(n.text.size()))));
}

void toLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::string_view category = context.category ? context.category : "default";
    if (!qtMessageLogged(type, category, message)) return;
    // QT_MESSAGE_PATTERN still shapes the text; by default "category: text".
    logLine(qFormatLogMessage(type, context, message).toStdString(), qtMessageLevel(type));
}

}  // namespace

bool qtMessageLogged(QtMsgType type, std::string_view category, const QString& message) {
    // Debug messages come only when someone turned them on (QT_LOGGING_RULES).
    if (type != QtWarningMsg && type != QtInfoMsg) return true;
    for (const Notice& n : kTelling)
        if (matches(n, category, message)) return true;
    for (const Notice& n : kHarmless)
        if (matches(n, category, message)) return false;
    return true;
}

LogLevel qtMessageLevel(QtMsgType type) {
    switch (type) {
        case QtDebugMsg: return LogLevel::Debug;
        case QtInfoMsg: return LogLevel::Info;
        case QtWarningMsg: return LogLevel::Warning;
        case QtCriticalMsg: return LogLevel::Error;
        case QtFatalMsg: return LogLevel::Critical;
    }
    return LogLevel::Warning;
}

void installQtLogFilter() { qInstallMessageHandler(toLog); }

}  // namespace quon
