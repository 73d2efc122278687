#pragma once
// What every operation of the component works with: its folder, the host's
// prompter, the clock, the device links and the signing journal.

#include <filesystem>
#include <memory>

#include "common/clock.h"
#include "common/prompter.h"
#include "component/component_folder.h"
#include "component/device_links.h"
#include "component/sign_journal.h"

namespace quon::component {

struct ComponentContext {
    ComponentContext(std::filesystem::path dir, IPrompter& host, std::shared_ptr<const IClock> clockIn)
        : folder(std::move(dir)),
          prompter(host),
          clock(std::move(clockIn)),
          links(folder, clock),
          journal(folder.journalFolder()) {}

    ComponentFolder folder;
    IPrompter& prompter;
    std::shared_ptr<const IClock> clock;
    DeviceLinks links;
    SignJournal journal;
};

// A link code or a reply that could not be read: the device may or may not
// have acted, so whatever was journaled stays open.
bool fateUnknown(std::int16_t code);

}  // namespace quon::component
