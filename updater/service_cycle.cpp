#include "updater/service_cycle.h"

#include <utility>

namespace quon::updater {

UploadCycle::Parts ServiceCycle::capture(UploadCycle::Parts parts, std::optional<std::string>& shown) {
    parts.showStatus = [&shown](const std::string& text) { shown = text; };
    return parts;
}

ServiceCycle::ServiceCycle(UploadCycle::Parts parts) : cycle_(capture(std::move(parts), shown_)) {}

std::optional<std::string> ServiceCycle::tick() {
    shown_.reset();
    cycle_.tick();
    return std::exchange(shown_, std::nullopt);
}

}  // namespace quon::updater
