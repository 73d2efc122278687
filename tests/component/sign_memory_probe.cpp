// The component's memory while it signs one large document: the peak of its
// resident set above what it held before, against the emulator program over
// TCP (the device's own copy lives in that process). Run by hand, not by
// ctest:
//
//   build/bin/sign_memory_probe [megabytes]     (default: just under the largest document)
//
// It prints the document's size, the peak above the start and their ratio.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/device/ibox.h"
#include "common/text_file.h"
#include "component/web_update_box.h"
#include "support/emulator_process.h"
#include "support/process_memory.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace {
using quon::testing::EmulatorProcess;
using quon::testing::ScriptedPrompter;
using quon::testing::statusKb;
using quon::testing::TempDir;

// Starts a new peak at the present resident set.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A document of `bytes` bytes: lines of 80 characters and a data line.
void writeDocument(const std::filesystem::path& file, std::uintmax_t bytes) {
    const std::string dataLine = "173/10.00/0/0/0/0/2.40/0/0/0/12.40\r\n";
    std::string line(78, 'x');
    line += "\r\n";
    std::ofstream out(file, std::ios::binary);
    for (std::uintmax_t written = 0; written + line.size() + dataLine.size() <= bytes; written += line.size())
        out << line;
    out << dataLine;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uintmax_t bytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) * 1024 * 1024
                                          : quon::kMaxDocumentBytes - 4096;
    TempDir componentDir, docs, deviceDir;
    EmulatorProcess emulator({deviceDir.path(), false, true, ""});
    if (!emulator.start()) {
        std::fprintf(stderr, "emulator: %s\n", emulator.error().c_str());
        return 1;
    }
    componentDir.write("quonports.ini", "com1 = " + emulator.tcpDescription() + " timeout=120000 retries=1\r\n");
    ScriptedPrompter prompter;
    quon::component::WebUpdateBox box(componentDir.path(), prompter);
    box.createTaxFiles(true);
    box.sFieldDelimiter("/");
    const std::filesystem::path document = docs / "big.txt";
    writeDocument(document, bytes);
    const auto size = std::filesystem::file_size(document);

    std::int16_t err = 0;
    std::string signature, qr;
    resetPeak();
    const long long before = statusKb("VmRSS");
    box.Sign_("com1", document.string(), err, signature, true, qr, false);
    const long long peak = statusKb("VmHWM");
    std::printf("document %.1f MB, code %d, peak above start %.1f MB, %.2f times the document\n",
                static_cast<double>(size) / 1048576.0, err, static_cast<double>(peak - before) / 1024.0,
                static_cast<double>(peak - before) * 1024.0 / static_cast<double>(size));
    return err == 0 ? 0 : 2;
}
