// The main window's menus that start OtherQuon: from the program folder, with
// an argument list (task word, port, and for the clock the tax-sending flag
// and the server), the clock and the fiscal memory report only On-Line, the
// hidden technicians' item. And once end to end: the menu starts the built
// OtherQuon, which opens the test window.

#include <gtest/gtest.h>

#include <cerrno>

#include <QKeyEvent>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/text_file.h"
#include "emulator/device_model.h"
#include "support/driver_app.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::processEventsUntil;
using quon::testing::TempDir;

// The programs the driver started, each as its program and arguments.
class StartedPrograms final : public IProcessRunner {
public:
    bool startDetached(const fs::path& program, const std::vector<std::string>& args) override {
        std::vector<std::string> line{program.string()};
        line.insert(line.end(), args.begin(), args.end());
        started.push_back(line);
        return true;
    }
    int runAndWait(const fs::path&, const std::vector<std::string>&) override { return -1; }

    // Those of OtherQuon only (the driver starts its upload service too).
    std::vector<std::vector<std::string>> otherQuon() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& line : started)
            if (fs::path(line.front()).filename() == "OtherQuon") out.push_back(line);
        return out;
    }
    std::vector<std::vector<std::string>> started;
};

class OtherQuonMenus : public quon::testing::DriverAppTest {
protected:
    ~OtherQuonMenus() override { app_.reset(); }

    // The driver with its program starts written down instead of made.
    void startRecording() {
        app_ = std::make_unique<QuonDriverApp>(AppEnvironment{prompter_, [this] { return box_.get(); }, peers_,
                                                              recorder_, instance_, appDir_.path(), currentDir_.path(),
                                                              driveDir_.path(), printers_, graphic_, clock_});
        started_ = app_->start("");
    }
    // What a user does: the menu item chosen; what OtherQuon was started with.
    std::vector<std::vector<std::string>> choose(MenuItem item) {
        recorder_.started.clear();
        window().action(item)->trigger();
        return recorder_.otherQuon();
    }
    std::vector<std::string> tool(std::vector<std::string> words) {
        words.insert(words.begin(), (appDir_ / "OtherQuon").string());
        return words;
    }
    // "s" typed while the logo has the focus shows or hides the technicians' item.
    void typeOnLogo(const QString& key) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QCoreApplication::sendEvent(window().logo(), &press);
    }
    void taxSending(bool on, const std::string& server) {
        clsProp p = GetProp();
        p.sendTaxFiles = on;
        p.webServer = server;
        SetProp(p);
    }

    StartedPrograms recorder_;
};

TEST_F(OtherQuonMenus, EachMenuStartsOtherQuonWithItsWords) {
    param("comcom2\r\n");
    startRecording();
    ASSERT_EQ(statBox(), "On-Line");
    taxSending(true, "https://tax.example.gr/api");

    using Lines = std::vector<std::vector<std::string>>;
    EXPECT_EQ(choose(MenuItem::HeaderLines), Lines{tool({"header", "com2"})});
    EXPECT_EQ(choose(MenuItem::DeviceClock), Lines{tool({"rtc", "com2", "1", "https://tax.example.gr/api"})});
    EXPECT_EQ(choose(MenuItem::PrePrintTexts), Lines{tool({"headeradd", "com2"})});
    EXPECT_EQ(choose(MenuItem::FiscalMemoryRead), Lines{tool({"fmr", "com2"})});
    taxSending(false, "https://tax.example.gr/api");
    EXPECT_EQ(choose(MenuItem::DeviceClock), Lines{tool({"rtc", "com2", "0", "https://tax.example.gr/api"})});
    taxSending(true, "");
    EXPECT_EQ(choose(MenuItem::DeviceClock), Lines{tool({"rtc", "com2", "1", ""})});

    // The technicians' item is hidden until "s" is typed on the logo, and
    // hidden again once it has started the tool.
    QAction* technicians = window().action(MenuItem::TechnicianTest);
    EXPECT_FALSE(technicians->isVisible());
    typeOnLogo(QStringLiteral("s"));
    EXPECT_TRUE(technicians->isVisible());
    typeOnLogo(QStringLiteral("Σ"));
    EXPECT_FALSE(technicians->isVisible());
    typeOnLogo(QStringLiteral("σ"));
    ASSERT_TRUE(technicians->isVisible());
    EXPECT_EQ(choose(MenuItem::TechnicianTest), Lines{tool({"tst", "com2"})});
    EXPECT_FALSE(technicians->isVisible());
    EXPECT_TRUE(prompter_.shown().empty()) << prompter_.texts().front();
}

TEST_F(OtherQuonMenus, TheClockAndTheFiscalMemoryWaitForTheDeviceOnLine) {
    param("com1\r\n");
    startRecording();
    ASSERT_EQ(statBox(), "On-Line");
    auto device = box_->emulatedDevice("com1");
    device->wire().silentFor(1000);
    app_->controller()->searchDevice();
    ASSERT_EQ(statBox(), "Off-Line");

    EXPECT_TRUE(choose(MenuItem::DeviceClock).empty());
    EXPECT_TRUE(choose(MenuItem::FiscalMemoryRead).empty());
    ASSERT_EQ(prompter_.shown().size(), 2u);
    for (const auto& shown : prompter_.shown()) {
        EXPECT_EQ(shown.text, "H ΕΑΦΔΣΣ δεν είναι On-Line ...");
        EXPECT_EQ(shown.icon, MsgIcon::Error);
    }
    // The header and the pre-print texts need no device on line to be started.
    EXPECT_EQ(choose(MenuItem::HeaderLines).size(), 1u);
    EXPECT_EQ(choose(MenuItem::PrePrintTexts).size(), 1u);
    device->wire().clear();
}

// --- End to end: the built OtherQuon, beside a test copy of the driver's folder.

// While it lives, what this process writes to stderr, and what the programs
// it starts inherit, goes to a file.
class StderrInto {
public:
    explicit StderrInto(const fs::path& file)
        : saved_(::dup(STDERR_FILENO)), file_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
        ::dup2(file_, STDERR_FILENO);
    }
    ~StderrInto() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(file_);
    }

private:
    int saved_, file_;
};

// While it lives, the current folder (which the programs it starts inherit).
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

// Collects every program the test's driver started (the test is their
// subreaper), waiting a bounded time for them to end by themselves.
bool collectChildren() {
    for (int i = 0; i < 500; ++i) {
        const pid_t ended = ::waitpid(-1, nullptr, WNOHANG);
        if (ended < 0 && errno == ECHILD) return true;
        if (ended == 0) ::usleep(20'000);
    }
    return false;
}

TEST_F(OtherQuonMenus, TheTechniciansMenuStartsTheBuiltOtherQuon) {
    // Programs the driver starts stay this test's children, to be ended and collected.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The program folder as installed: OtherQuon and the component beside the driver.
    const fs::path program = appDir_ / "OtherQuon";
    fs::copy_file(QUON_OTHERQUON_PROGRAM, program);
    fs::copy_file(QUON_COMPONENT_LIBRARY, appDir_ / "libquondll_webupdate.so");
    appDir_.write("quonports.ini", "* = emulated timeout=200 retries=0\r\n");
    param("comcom1\r\n");
    start("");
    ASSERT_EQ(statBox(), "On-Line");

    // The tool runs offscreen here, where its messages go to stderr; its
    // current folder (the driver's) holds no Param.ini, which its test window
    // reads as it opens.
    TempDir toolFolder, said;
    {
        StderrInto capture(said / "stderr");
        CurrentFolder folder(toolFolder.path());
        typeOnLogo(QStringLiteral("S"));
        window().action(MenuItem::TechnicianTest)->trigger();
    }
    // Without a display the tool opens its window, which reads Param.ini,
    // closes it unused and ends: its log names the command line it was given.
    const auto said_ = [&] { return ReadWholeFile(said / "stderr"); };
    const bool ended = processEventsUntil(
        [&] { return said_().find("no display, the window was closed unused") != std::string::npos; }, 10'000);
    ASSERT_TRUE(ended) << "OtherQuon did not run: " << said_();
    EXPECT_NE(said_().find("OtherQuon[") , std::string::npos) << said_();
    EXPECT_NE(said_().find("\"tst com1\": no display"), std::string::npos) << said_();
    EXPECT_NE(said_().find("Λάθος στην ανάγνωση αρχείου Παραμέτρων"), std::string::npos)
        << "the test window did not open: " << said_();
    EXPECT_TRUE(collectChildren()) << "OtherQuon did not end by itself";
    EXPECT_FALSE(window().action(MenuItem::TechnicianTest)->isVisible());
}

}  // namespace
}  // namespace quon
