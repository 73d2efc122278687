#pragma once
// The earlier-instance check: a lock file in the user's runtime folder, held
// while the program runs. A lock left by a crashed program does not count.

#include <QLockFile>
#include <QString>
#include <memory>

#include "common/platform.h"

namespace quon {

class InstanceLock final : public IInstanceGuard {
public:
    // `lockPath` empty: <runtime folder>/<program>.lock
    explicit InstanceLock(const QString& program, const QString& lockPath = {});
    bool earlierInstanceRunning() override;

private:
    std::unique_ptr<QLockFile> lock_;
    bool checked_ = false;
    bool earlier_ = false;
};

}  // namespace quon
