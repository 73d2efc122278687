// Settings files as a shop edits them, read by the real QuonDriver as its own
// process: files saved with a UTF-8 byte-order mark, the README's lines with
// their comments, source and output folders with Greek names in Param.ini.
// The device is the emulator program over TCP, so that a signature tells
// which device gave it: the component's own emulated device has a serial
// number of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/codec.h"
#include "common/job_log.h"
#include "common/number_text.h"
#include "common/text_file.h"
#include "support/driver_install.h"
#include "support/emulator_process.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
const std::string kReceipt = "RECEIPT 7001\r\nCoffee      2 x 2,50   5,00\r\nTOTAL                  5,00\r\n";

class ShopSettings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(emulator_.start()) << emulator_.error(); }

    // Param.ini with one source and one output, as the tests' installation writes it.
    void writeParams(const std::string& source, const std::string& output) const {
        install_.writeSettings({{source}, {output}, ""});
    }
    // Param.ini rewritten as an editor saves it: a byte-order mark before its lines.
    void rewriteParams(const std::function<std::string(std::string)>& change) const {
        const fs::path file = install_.program() / "Param.ini";
        ASSERT_TRUE(replaceFile(file, change(readBytes(file))).ok());
    }

    // Starts the driver, hands over one document and waits until it is
    // signed and printed; the serial number in its signature. The driver's
    // log of this run is kept in driverLog_.
    std::string signOne(const fs::path& source, const fs::path& printed) {
        const std::vector<fs::path> before = signatures();
        const std::size_t logged = jobLog().size();
        const std::size_t logStart = readBytes(install_.work() / "driver.log").size();
        DriverProcess driver(install_);
        EXPECT_TRUE(driver.start());
        EXPECT_TRUE(driver.waitUntilOnLine()) << driver.log();
        dropFile(source, kReceipt);
        const bool done = waitFor(
            [&] { return readBytes(printed).find("RECEIPT 7001") != std::string::npos && jobLog().size() > logged; },
            20s);
        driver.stop();
        driverLog_ = driver.log().substr(logStart);
        EXPECT_TRUE(done) << "the document was not signed and printed:\n" << driverLog_;
        for (const fs::path& file : signatures())
            if (std::find(before.begin(), before.end(), file) == before.end())
                return splitLines(readBytes(file)).at(0).substr(66);
        return {};
    }
    // The signature lines ("_b.txt") the device's files hold.
    std::vector<fs::path> signatures() const {
        std::vector<fs::path> found;
        for (const auto& file : filesIn(install_.signatureFiles()))
            if (file.filename().string().ends_with("_b.txt")) found.push_back(file);
        return found;
    }
    std::vector<std::string> jobLog() const { return splitLines(readBytes(install_.program() / kJobLogName)); }

    TempDir root_, deviceDir_;
    DriverInstall install_{root_.path()};
    EmulatorProcess emulator_{{deviceDir_.path(), false, true, ""}};
    fs::path inbox_ = root_ / "pos";
    fs::path printed_ = root_ / "out.prn";
    std::string driverLog_;
};

// A settings file an editor saved with a byte-order mark names the device as
// it did without one: the emulator program signs, not the component's own
// emulated device, and nothing says "emulated".
TEST_F(ShopSettings, FilesSavedWithAByteOrderMarkReachTheDeviceTheyName) {
    const std::string tcp = emulator_.tcpDescription();
    // The README's own lines, comments and all, the network device on com1.
    const std::string readmeMap = "com1 = " + tcp + "        # a device on the network\r\n" +
                                  "com2 = serial:/dev/ttyUSB0:115200   # a serial line (the speed is optional)\r\n" +
                                  "*    = emulated                     # every port not named above\r\n";
    struct Case {
        const char* what;
        std::string portMap;
        bool paramsMarked;  // Param.ini saved with a mark, naming com2
    };
    const Case cases[] = {
        {"quonports.ini with the README's lines, marked", std::string(kBom) + readmeMap, false},
        {"Param.ini naming com2, marked", "com2 = " + tcp + "\r\n* = emulated\r\n", true},
        {"both marked", std::string(kBom) + "com2 = " + tcp + "   # the shop's device\r\n* = emulated\r\n", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path source = inbox_ / std::to_string(++n);
        fs::create_directories(source);
        writeParams((source / "*.txt").string(), printed_.string() + std::to_string(n));
        if (c.paramsMarked)
            rewriteParams([](std::string p) { return std::string(kBom) + replaceAll(p, "comcom1", "comcom2"); });
        install_.writePortMap(c.portMap);

        EXPECT_EQ(signOne(source / "doc.txt", printed_.string() + std::to_string(n)), emulator_.serial());
        const auto logged = jobLog();
        ASSERT_EQ(logged.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(logged.back().find("emulated"), std::string::npos) << logged.back();
        EXPECT_EQ(driverLog_.find("emulated device"), std::string::npos) << driverLog_;
    }
}

// A port map line the component cannot use is named by its file and line in
// the log; the document its port then reaches on the emulated device is
// signed, and the log and the job log say that the signature is no fiscal one.
TEST_F(ShopSettings, ASignatureOfTheEmulatedDeviceIsNeverSilent) {
    fs::create_directories(inbox_);
    writeParams((inbox_ / "*.txt").string(), printed_.string());
    install_.writePortMap("com1 = tpc:" + emulator_.tcpDescription().substr(4) + "\r\n* = emulated\r\n");

    const std::string serial = signOne(inbox_ / "doc.txt", printed_);
    EXPECT_NE(serial, emulator_.serial());
    const std::string portMap = (install_.program() / "quonports.ini").string();
    EXPECT_NE(driverLog_.find(portMap + ", line 1: unknown target"), std::string::npos) << driverLog_;
    EXPECT_NE(driverLog_.find("port com1: signed on the emulated device"), std::string::npos) << driverLog_;
    const auto logged = jobLog();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].ends_with("; signed on the emulated device, not a fiscal signature")) << logged[0];
}

// Param.ini holds its paths in Windows-1253, as the parameters window writes
// them; the folders have UTF-8 names. A source folder with a Greek name is
// picked up and a Greek output folder printed into.
TEST_F(ShopSettings, GreekFolderNamesOfParamIniAreTheFileSystemsNames) {
    const fs::path source = root_ / "Παραστατικά";
    const fs::path printed = root_ / "Εκτυπώσεις" / "Ταμείο.prn";
    fs::create_directories(source);
    fs::create_directories(printed.parent_path());
    writeParams(utf8ToWin1253((source / "*.txt").string()), utf8ToWin1253(printed.string()));
    install_.writePortMap("com1 = " + emulator_.tcpDescription() + "\r\n");

    EXPECT_EQ(signOne(source / "Απόδειξη.txt", printed), emulator_.serial());
    EXPECT_TRUE(filesIn(source).empty());
    const auto logged = jobLog();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(" | folder " + (source / "*.txt").string() + " | "), std::string::npos) << logged[0];
}

// The Param.ini a new installation starts with takes every document a
// point-of-sale program drops in in/, whatever its name, and keeps every
// printout in out/: watching in/document.txt alone, a receipt3001.txt sat in
// in/ for ever and each job overwrote the one printout.
TEST_F(ShopSettings, TheInstalledTemplateTakesEveryDocumentDroppedInAndKeepsEveryPrintout) {
    const std::string installed = readBytes(fs::path(QUON_SETTINGS_TEMPLATES) / "Param.ini");
    ASSERT_FALSE(installed.empty());
    ASSERT_TRUE(replaceFile(install_.program() / "Param.ini", installed).ok());
    install_.writePortMap("* = " + emulator_.tcpDescription() + "\r\n");
    const fs::path in = install_.work() / "in";
    const fs::path out = install_.work() / "out";
    fs::create_directories(in);
    fs::create_directories(out);

    DriverProcess driver(install_);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine()) << driver.log();
    const std::vector<std::string> names = {"receipt3001.txt", "receipt3002.txt", "document.txt"};
    for (const std::string& name : names)
        dropFile(in / name, replaceAll(kReceipt, "7001", name.substr(0, name.find('.'))));
    const bool all = waitFor([&] { return filesIn(out).size() == names.size() && filesIn(in).empty(); }, 30s);
    driver.stop();
    ASSERT_TRUE(all) << "in/: " << filesIn(in).size() << ", out/: " << filesIn(out).size() << "\n" << driver.log();
    std::string printouts;
    for (const fs::path& file : filesIn(out)) printouts += readBytes(file);
    for (const std::string& name : names)
        EXPECT_NE(printouts.find("RECEIPT " + name.substr(0, name.find('.'))), std::string::npos) << name;
}

}  // namespace
}  // namespace quon::testing
