#pragma once
// Secrets (keys, passwords) are overwritten once used, so that they do not
// linger in memory the program gives back.

#include <string.h>
#include <string>

namespace quon {

inline void wipe(std::string& secret) {
    if (!secret.empty()) ::explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace quon
