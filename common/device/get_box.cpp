/*
 * Loads the device component with dlopen, finds its factory symbol and keeps the one IBox it
 * makes. A failed step records lastError_ and caches nothing, so the next get tries again. The
 * program's loader is a function-local static whose host is fixed at its first use, so SetBoxHost
 * must come before the first GetBox or ProgramBoxLoader.
 */
#include "common/device/get_box.h"

#include <dlfcn.h>

#include "common/paths.h"
#include "common/prompter.h"

namespace quon {

BoxLoader::BoxLoader(std::filesystem::path library, IPrompter& host) : library_(std::move(library)), host_(host) {}

BoxLoader::~BoxLoader() {
    box_.reset();  // the object's code lives in the library: destroy it first
    if (handle_) ::dlclose(handle_);
}

IBox* BoxLoader::get() {
    // An installed component is returned without touching the library.
    if (box_) return box_.get();
    if (!handle_) {
        // RTLD_NOW resolves every symbol at load time; RTLD_LOCAL keeps them from later libraries.
        handle_ = ::dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = ::dlerror();
            lastError_ = why ? why : library_.string() + ": cannot be loaded";
            return nullptr;
        }
    }
    auto factory = reinterpret_cast<BoxFactory>(::dlsym(handle_, kBoxFactorySymbol));
    if (!factory) {
        lastError_ = library_.string() + ": no " + kBoxFactorySymbol;
        ::dlclose(handle_);
        handle_ = nullptr;
        return nullptr;
    }
    // The factory returns nothing on a version mismatch; the handle stays open and the next get
    // calls it again.
    box_.reset(factory(kBoxInterfaceVersion, &host_));
    if (!box_) lastError_ = library_.string() + ": incompatible interface version";
    return box_.get();
}

void BoxLoader::install(std::unique_ptr<IBox> box) { box_ = std::move(box); }

namespace {
IPrompter*& boxHost() {
    static IPrompter* host = nullptr;
    return host;
}
}  // namespace

void SetBoxHost(IPrompter& host) { boxHost() = &host; }

BoxLoader& ProgramBoxLoader() {
    // Declared first, so built before the loader and destroyed after it.
    static NonInteractivePrompter fallback;
    static BoxLoader loader(appFolder() / kBoxLibraryName, boxHost() ? *boxHost() : fallback);
    return loader;
}

IBox* GetBox() { return ProgramBoxLoader().get(); }

}  // namespace quon
