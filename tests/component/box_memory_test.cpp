// The component's memory while it signs a large document, against the
// emulator program over TCP (the device's own copy lives in that process):
// a small multiple of the document, whatever the document's size. The probe
// sign_memory_probe measures the same for a document just under the limit.
#include <gtest/gtest.h>

#include <fstream>

#include "common/codec.h"
#include "component/box_fixture.h"
#include "component/web_update_box.h"
#include "support/emulator_process.h"
#include "support/process_memory.h"

namespace quon::component {
namespace {
namespace fs = std::filesystem;
using namespace quon::component::testing;
using quon::testing::EmulatorProcess;
using quon::testing::ScriptedPrompter;
using quon::testing::statusKb;
using quon::testing::TempDir;

TEST(ComponentMemory, SigningALargeDocumentHoldsAFewCopiesOfItAtMost) {
    TempDir dir, docs, deviceDir;
    EmulatorProcess emulator({deviceDir.path(), false, true, ""});
    ASSERT_TRUE(emulator.start()) << emulator.error();
    dir.write("quonports.ini", "com1 = " + emulator.tcpDescription() + " timeout=60000 retries=1\r\n");
    ScriptedPrompter prompter;
    WebUpdateBox box(dir.path(), prompter);
    box.createTaxFiles(true);  // the journal and the _a.txt file hold it too
    box.sFieldDelimiter("/");
    std::string line(78, 'x');
    line += "\r\n";
    std::string text;
    text.reserve(32u << 20);
    while (text.size() + line.size() < (32u << 20)) text += line;
    const fs::path document = docs.write("large.txt", text + "173/10.00/0/0/0/0/2.40/0/0/0/12.40\r\n");
    const double size = static_cast<double>(fs::file_size(document));
    std::string().swap(text);

    ASSERT_TRUE(std::ofstream("/proc/self/clear_refs") << "5") << "the peak cannot be reset here";
    const long long before = statusKb("VmRSS");
    Signed s = signFile(box, "com1", document);
    const long long peak = statusKb("VmHWM");
    ASSERT_EQ(s.err, 0) << win1253ToUtf8(s.signature);
    // The request that carries the document, and the link's frame of it.
    EXPECT_LT(static_cast<double>(peak - before) * 1024.0, 3.5 * size)
        << "peak " << (peak - before) / 1024 << " MB for a document of " << size / 1048576.0 << " MB";
}

}  // namespace
}  // namespace quon::component
