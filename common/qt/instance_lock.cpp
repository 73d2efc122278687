#include "common/qt/instance_lock.h"

#include <QDir>
#include <QStandardPaths>

namespace quon {

InstanceLock::InstanceLock(const QString& program, const QString& lockPath) {
    QString path = lockPath;
    if (path.isEmpty()) {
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
        earlier_ = !lock_->tryLock(0);
    }
    return earlier_;
}

}  // namespace quon
