#pragma once
// Starting programs with an argument list, never through a shell line.

#include "common/platform.h"

namespace quon {

class PosixProcessRunner final : public IProcessRunner {
public:
    bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) override;
    int runAndWait(const std::filesystem::path& program, const std::vector<std::string>& args) override;
};

}  // namespace quon
