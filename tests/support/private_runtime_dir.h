#pragma once
// The programs answer one another through sockets in XDG_RUNTIME_DIR: a test
// gives them a runtime folder of its own, so that no program of the desktop
// or of another test answers in their place.

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace quon::testing {

// XDG_RUNTIME_DIR points to a fresh folder for the life of the object.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir() {
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) previous_ = previous;
        ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    }
    ~PrivateRuntimeDir() {
        if (previous_) ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
    PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path operator/(std::string_view name) const { return folder_ / name; }

private:
    TempDir folder_;
    std::optional<std::string> previous_;
};

}  // namespace quon::testing
