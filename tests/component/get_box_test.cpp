// GetBox and the library: nothing while the library is missing, a working
// component once it is there, without restarting the host.
#include "common/device/get_box.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "component/box_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using namespace quon::component::testing;
using quon::testing::ScriptedPrompter;
using quon::testing::TempDir;

TEST(GetBox, TheLibraryIsFoundOnceItIsInTheProgramFolder) {
    TempDir program, docs;
    ScriptedPrompter host;
    BoxLoader loader(program / kBoxLibraryName, host);
    EXPECT_EQ(loader.get(), nullptr);
    EXPECT_FALSE(loader.lastError().empty());
    EXPECT_EQ(loader.get(), nullptr) << "tried again, still missing";

    fs::copy_file(QUON_COMPONENT_LIBRARY, program / kBoxLibraryName);
    IBox* box = loader.get();
    ASSERT_NE(box, nullptr) << loader.lastError();
    EXPECT_EQ(loader.get(), box) << "made once, then kept";

    std::string dllDir, boxFiles;
    box->GetDllPath(dllDir, boxFiles);
    EXPECT_EQ(fs::canonical(dllDir), fs::canonical(program.path()));

    // A fresh install signs on the emulated device, its fiscal memory beside the library.
    box->createTaxFiles(true);
    Signed s = signFile(*box, "com1", docs.write("doc.txt", "ΑΠΟΔΕΙΞΗ\r\n"));
    EXPECT_EQ(s.err, 0) << s.signature;
    EXPECT_TRUE(fs::is_directory(program / "EmulatedDevice"));
    EXPECT_TRUE(fs::exists(program / "quonports.ini"));

    // Its own messages go through the host's prompter.
    signFile(*box, "com1", docs / "missing.txt", Variant::Normal, false);
    ASSERT_EQ(host.shown().size(), 1u);
    EXPECT_NE(host.shown()[0].text.find("missing.txt"), std::string::npos);
}

TEST(GetBox, AnotherInterfaceVersionGetsNothing) {
    void* library = ::dlopen(QUON_COMPONENT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto factory = reinterpret_cast<BoxFactory>(::dlsym(library, kBoxFactorySymbol));
    ASSERT_NE(factory, nullptr);
    ScriptedPrompter host;
    EXPECT_EQ(factory(kBoxInterfaceVersion + 1, &host), nullptr);
    ::dlclose(library);
}

}  // namespace
}  // namespace quon
