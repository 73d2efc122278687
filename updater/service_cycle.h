#pragma once
// The upload cycle as the service window drives it: Start, Stop, and a tick
// that hands back the status line the cycle left.

#include <optional>
#include <string>

#include "updater/upload_cycle.h"
#include "updater/upload_cycle_port.h"

namespace quon::updater {

class ServiceCycle final : public IUploadCycle {
public:
    // `deps.showStatus` is the window's, through tick(); whatever it held is replaced.
    explicit ServiceCycle(UploadCycleDeps deps);
    ServiceCycle(const ServiceCycle&) = delete;  // the cycle reports into this object
    ServiceCycle& operator=(const ServiceCycle&) = delete;

    void start() override { cycle_.start(); }
    void stop() override { cycle_.stop(); }
    std::optional<std::string> tick() override;

private:
    static UploadCycleDeps capture(UploadCycleDeps deps, std::optional<std::string>& shown);

    std::optional<std::string> shown_;
    UploadCycle cycle_;
};

}  // namespace quon::updater
