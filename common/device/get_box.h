#pragma once
// The program's one device component, loaded on first use. A failed load
// leaves nothing and is tried again at the next use, so a library installed
// while the program runs is picked up without a restart.

#include <filesystem>
#include <memory>
#include <string>

#include "common/device/ibox.h"

namespace quon {

class BoxLoader {
public:
    BoxLoader(std::filesystem::path library, IPrompter& host);
    ~BoxLoader();
    BoxLoader(const BoxLoader&) = delete;
    BoxLoader& operator=(const BoxLoader&) = delete;

    // The component, or nullptr when it cannot be made (see lastError()).
    IBox* get();
    const std::string& lastError() const { return lastError_; }
    // Puts a component in place of the library's (tests, in-process hosts).
    void install(std::unique_ptr<IBox> box);

private:
    std::filesystem::path library_;
    IPrompter& host_;
    void* handle_ = nullptr;
    std::unique_ptr<IBox> box_;
    std::string lastError_;
};

// Sets who shows the component's messages; call once before the first GetBox.
// Without it, messages go to a NonInteractivePrompter.
void SetBoxHost(IPrompter& host);

// The program's component from App folder/libquondll_webupdate.so, or nullptr.
IBox* GetBox();
// The loader behind GetBox, for tests and hosts that install their own.
BoxLoader& ProgramBoxLoader();

}  // namespace quon
