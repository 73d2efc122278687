#pragma once
// Starting programs with an argument list (never through a shell).

#include "common/platform.h"

namespace quon {

class QtProcessRunner final : public IProcessRunner {
public:
    bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) override;
    int runAndWait(const std::filesystem::path& program, const std::vector<std::string>& args) override;
};

}  // namespace quon
