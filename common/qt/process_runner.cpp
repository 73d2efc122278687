/*
 * Runs programs through QProcess, with UTF-8 arguments converted to QString, either detached or
 * waited for with no time limit.
 */
#include "common/qt/process_runner.h"

#include <QProcess>
#include <QStringList>

namespace quon {

namespace {
QStringList toArgs(const std::vector<std::string>& args) {
    QStringList list;
    for (const auto& a : args) list << QString::fromUtf8(a.c_str());
    return list;
}
}  // namespace

bool QtProcessRunner::startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) {
    return QProcess::startDetached(QString::fromStdString(program.string()), toArgs(args));
}

int QtProcessRunner::runAndWait(const std::filesystem::path& program, const std::vector<std::string>& args) {
    QProcess process;
    process.start(QString::fromStdString(program.string()), toArgs(args));
    // A program that cannot start returns -1 without waiting.
    if (!process.waitForStarted()) return -1;
    process.waitForFinished(-1);
    // A crash gives -1 instead of an exit code that would mean nothing.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace quon
