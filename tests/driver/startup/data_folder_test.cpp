// The data folder of an installed QuonDriver, run as its own process: a
// data-folder file beside the program (as the Debian package installs one
// naming /var/lib/quon) sends the settings and the fiscal data there, and the
// program folder keeps only the programs.

#include <gtest/gtest.h>

#include <set>

#include "common/job_log.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "support/driver_install.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

bool hasSignature(const fs::path& folder) {
    for (const fs::path& file : filesIn(folder))
        if (file.filename().string().ends_with("_b.txt")) return true;
    return false;
}

TEST(DataFolder, ADataFolderFileSendsSettingsAndFiscalDataThereAndNothingBesideTheProgram) {
    TempDir root;
    DriverInstall install(root.path());
    const fs::path data = root / "var-lib-quon";
    install.placeDataIn(data);
    const fs::path inbox = root / "pos", printed = root / "out.prn";
    fs::create_directories(inbox);
    install.writeSettings({{(inbox / "*.txt").string()}, {printed.string()}, ""});
    const std::set<std::string> programFolder = namesIn(install.program());
    ASSERT_EQ(programFolder, (std::set<std::string>{"QuonDriver", "libquondll_webupdate.so", kDataFolderFileName}));

    // A command line signs on the device the component hosts in the data folder.
    DriverProcess command(install);
    const fs::path document = root / "inv.txt";
    dropFile(document, "RECEIPT 1\r\nTOTAL 5,00\r\n");
    EXPECT_EQ(command.runCommandLine({"1", document.string(), "0", (root / "inv.prn").string(), "0"}), 0)
        << command.log();
    EXPECT_TRUE(readBytes(install.work() / "inv.Out").starts_with(" 0 ")) << command.log();

    // The resident driver reads its sources from the Param.ini there.
    DriverProcess resident(install);
    ASSERT_TRUE(resident.start());
    ASSERT_TRUE(resident.waitUntilOnLine()) << resident.log();
    dropFile(inbox / "doc.txt", "RECEIPT 2\r\nTOTAL 5,00\r\n");
    EXPECT_TRUE(waitFor([&] { return readBytes(printed).find("RECEIPT 2") != std::string::npos; }, 20s))
        << resident.log();
    resident.stop();

    EXPECT_TRUE(hasSignature(data / "SignFiles"));
    EXPECT_FALSE(filesIn(data / "SignFiles" / "History").empty());
    for (const char* name : {"quonports.ini", "Param.ini", "Param2.ini", kJobLogName, "Journal", "EmulatedDevice"})
        EXPECT_TRUE(fs::exists(data / name)) << name;
    EXPECT_EQ(splitLines(readBytes(data / kJobLogName)).size(), 2u) << "both documents in the data folder's job log";
    EXPECT_EQ(namesIn(install.program()), programFolder) << "nothing made beside the program";
}

}  // namespace
}  // namespace quon::testing
