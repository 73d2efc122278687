#pragma once
// What pick-up keeps from one pass to the next: how the sources looked and
// who holds them open, the hashes of files it has already checked against the
// kept sources, and the messages it has already given.

#include <set>
#include <string>

#include "driver/engine/pickup/kept_sources.h"
#include "driver/engine/pickup/source_watch.h"

namespace quon {

struct PickupMemory {
    SourceWatch watch;
    HashCache hashes;
    std::set<std::string> told;
};

}  // namespace quon
