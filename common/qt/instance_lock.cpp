/*
 * Checks once per object whether another instance holds the lock file. When this instance can take
 * the lock, it keeps holding it, so later instances find it held. The first result is cached and
 * returned by every later call.
 */
#include "common/qt/instance_lock.h"

#include <QDir>
#include <QStandardPaths>

#include "common/log.h"

namespace quon {

InstanceLock::InstanceLock(const QString& program, const QString& lockPath) {
    QString path = lockPath;
    if (path.isEmpty()) {
        // When no runtime folder is known, the temporary folder is used.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty()) folder = QDir::tempPath();
        path = folder + QLatin1Char('/') + program + QStringLiteral(".lock");
    }
    lock_ = std::make_unique<QLockFile>(path);
    lock_->setStaleLockTime(0);  // only a live process holds the lock
}

bool InstanceLock::earlierInstanceRunning() {
    if (!checked_) {
        checked_ = true;
        // The timeout of 0 returns at once instead of waiting for the holder.
        earlier_ = !lock_->tryLock(0);
        if (earlier_) {
            // The log says who holds it, or why the lock could not be taken.
            qint64 pid = 0;
            QString host, app;
            const std::string path = lock_->fileName().toStdString();
            // The holder is named only when the failure is that someone holds the lock and its
            // details can be read; otherwise the error code is logged.
            if (lock_->error() == QLockFile::LockFailedError && lock_->getLockInfo(&pid, &host, &app))
                logLine(path + " is held by " + app.toStdString() + ", process " + std::to_string(pid));
            else
                logError(path + ": the lock cannot be taken (error " + std::to_string(lock_->error()) + ")");
        }
    }
    return earlier_;
}

}  // namespace quon
