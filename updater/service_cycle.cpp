/*
 * Wraps an UploadCycle so that each tick returns the last status line the cycle showed during that
 * tick, or none if it showed nothing.
 */
#include "updater/service_cycle.h"

#include <utility>

namespace quon::updater {

UploadCycleDeps ServiceCycle::capture(UploadCycleDeps deps, std::optional<std::string>& shown) {
    deps.showStatus = [&shown](const std::string& text) { shown = text; };
    return deps;
}

ServiceCycle::ServiceCycle(UploadCycleDeps deps) : cycle_(capture(std::move(deps), shown_)) {}

std::optional<std::string> ServiceCycle::tick() {
    // Clearing first keeps a line from an earlier tick from being returned again.
    shown_.reset();
    cycle_.tick();
    return std::exchange(shown_, std::nullopt);
}

}  // namespace quon::updater
