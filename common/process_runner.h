#pragma once
// Starting programs with an argument list, never through a shell line.

#include "common/platform.h"

namespace quon {

class PosixProcessRunner final : public IProcessRunner {
public:
    bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) override;
    int runAndWait(const std::filesystem::path& program, const std::vector<std::string>& args) override;
    // The program runs in a process group of its own, so that at the limit
    // it is ended together with everything it started.
    Outcome runAndWaitAtMost(const std::filesystem::path& program, const std::vector<std::string>& args,
                             std::chrono::milliseconds limit) override;
};

}  // namespace quon
