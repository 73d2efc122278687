// The resident QuonDriver as its own process, headless, in a temporary
// installation (the program with its device component, the device hosted by
// the component): what it leaves on disk, and what other processes of the
// same user can and cannot do to it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/text_file.h"
#include "driver/engine/e2e/driver_install.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string receipt(int n) { return "RECEIPT DOC-" + std::to_string(n) + "\r\nTOTAL 5,00\r\n"; }

class ResidentDriver : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(inbox_);
        install_.writeSettings({{(inbox_ / "*.txt").string()}, {printed_.string()}, ""});
        install_.writePortMap("com1 = emulated\n");
    }

    int signedDocuments() const {
        int count = 0;
        for (const auto& f : filesIn(install_.signatureFiles())) count += f.filename().string().ends_with("_a.txt");
        return count;
    }
    // Hands over document n and waits until it is signed and printed.
    bool signs(int n, DriverProcess& driver) {
        const int before = signedDocuments();
        dropFile(inbox_ / ("doc" + std::to_string(n) + ".txt"), receipt(n));
        return waitFor([&] {
            return signedDocuments() == before + 1 && filesIn(install_.spool()).empty() &&
                   readBytes(printed_).find("DOC-" + std::to_string(n) + "\r") != std::string::npos;
        }, 20s) || (ADD_FAILURE() << "document " << n << " not signed:\n" << driver.log(), false);
    }

    TempDir dir_;
    DriverInstall install_{dir_.path()};
    fs::path inbox_ = dir_ / "pos";
    fs::path printed_ = dir_ / "out.prn";
};

// Receipts and journals are for the driver's user alone; the print file
// follows the umask as any output does.
TEST_F(ResidentDriver, ItsRecordsAreOwnerOnlyAndOlderFoldersAreTightened) {
    // Folders an older version made for everybody to read.
    for (const auto& folder : {install_.history(), install_.spool()}) fs::create_directories(folder);
    for (const auto& folder : {install_.signatureFiles(), install_.history(), install_.spool()})
        ::chmod(folder.c_str(), 0755);

    const mode_t umask = ::umask(022);
    DriverProcess driver(install_);
    ASSERT_TRUE(driver.start());
    ::umask(umask);
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    ASSERT_TRUE(signs(1, driver));

    const fs::path bbox = install_.drive() / "BBox";
    for (const auto& folder : {install_.signatureFiles(), install_.history(), install_.program() / "Journal",
                               bbox / "Spool", bbox / "Staging", bbox / "History", bbox / "Jobs"})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    std::vector<fs::path> records = filesIn(install_.signatureFiles());
    for (const auto& f : filesIn(install_.history())) records.push_back(f);
    for (const auto& f : filesIn(install_.program() / "Journal")) records.push_back(f);
    EXPECT_GE(records.size(), 6u) << "_a, _b, _e, the history copy, its B file, the port lock";
    for (const auto& file : records) EXPECT_EQ(modeOf(file), 0600u) << file;
    EXPECT_EQ(modeOf(printed_), 0644u) << "the print file follows the umask";
    driver.stop();
}

}  // namespace
}  // namespace quon::testing
