// The resident QuonDriver as a shop runs it on a desktop — a display of the
// test's own (Xvfb), its main window shown — ended from outside while a
// window holds unsaved edits: "Παράμετροι ΙΙ" opened from the menu and
// changed with the keyboard, as a user does it (xdotool), then SIGTERM, as
// `systemctl stop` sends it. Nobody is there to answer the window's question
// about its edits: the driver ends all the same, and its log names the
// window whose edits were dropped.

#include <gtest/gtest.h>

#include <csignal>

#include "support/driver_install.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace quon::testing {
namespace {
using namespace std::chrono_literals;

bool xdotoolInstalled() { return runTool({"sh", "-c", "command -v xdotool"}).exitCode == 0; }

class OnADisplay {
public:
    explicit OnADisplay(std::string display) : display_(std::move(display)) {}

    ToolRun xdotool(std::vector<std::string> args) const {
        args.insert(args.begin(), {"env", "DISPLAY=" + display_, "xdotool"});
        return runTool(args);
    }
    // The visible windows of `pid` whose title holds `title` (compared here:
    // xdotool's own matching of Greek titles is not to be relied on).
    std::vector<std::string> windowsOf(pid_t pid, const std::string& title) const {
        const ToolRun found = xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid), "--name", ""});
        std::vector<std::string> ids;
        for (std::size_t at = 0; found.exitCode == 0 && at < found.out.size();) {
            const std::size_t end = found.out.find('\n', at);
            const std::string id = found.out.substr(at, end - at);
            at = end == std::string::npos ? found.out.size() : end + 1;
            if (xdotool({"getwindowname", id}).out.find(title) != std::string::npos) ids.push_back(id);
        }
        return ids;
    }
    std::string windowOf(pid_t pid, const std::string& title) const {
        const auto ids = windowsOf(pid, title);
        return ids.empty() ? std::string() : ids.front();
    }
    // Keys pressed on the window, as a keyboard gives them.
    bool keys(const std::string& window, const std::vector<std::string>& names) const {
        if (xdotool({"windowfocus", "--sync", window}).exitCode != 0) return false;
        if (names.empty()) return true;
        std::vector<std::string> args = {"key", "--clearmodifiers", "--delay", "150"};
        args.insert(args.end(), names.begin(), names.end());
        return xdotool(args).exitCode == 0;
    }

private:
    std::string display_;
};

TEST(EndedFromOutside, SigtermEndsTheDriverWhileParametersIIHoldsAnUnsavedChange) {
    if (!xdotoolInstalled()) GTEST_SKIP() << "xdotool is not installed (tools/install-deps installs it)";
    VirtualDisplay display;
    ASSERT_TRUE(display.running()) << display.error();
    const OnADisplay screen(display.name());

    TempDir root;
    DriverInstall install(root.path());
    install.writeSettings({{(root / "in" / "*.txt").string()}, {(root / "out.prn").string()}, ""});
    install.writePortMap("com1 = emulated\n");
    // Signing not started by itself: the status window, captioned like the
    // main window, stays away.
    std::string params = readBytes(install.program() / "Param.ini");
    params.erase(params.find("autostart\r\n"), 11);
    dropFile(install.program() / "Param.ini", params);
    DriverProcess driver(install);
    driver.showOn(display.name());
    // The menu bar taken with the Alt key, as on the shop's desktops.
    driver.addEnvironment("QT_STYLE_OVERRIDE=windows");
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(driver.waitUntilOnLine(20s)) << driver.log();

    // The main window: captioned with the program's name until it is first
    // activated, with the installation's identity from then on.
    std::string main;
    auto found = [&] {
        main = screen.windowOf(driver.pid(), "QuonDriver");
        if (main.empty()) main = screen.windowOf(driver.pid(), "ΕΑΦΔΣΣ: e2e");
        return !main.empty();
    };
    ASSERT_TRUE(waitFor(found, 20s)) << "no main window\n" << driver.log();
    // Given the keyboard, and active once its caption says so.
    ASSERT_TRUE(screen.keys(main, {}));
    ASSERT_TRUE(waitFor([&] { return screen.windowOf(driver.pid(), "ΕΑΦΔΣΣ: e2e") == main; }, 20s))
        << driver.log();
    // "Προγραμματισμός" > "Παράμετροι" > "Παράμετροι ΙΙ && επικοινωνία ΓΓΠΣ".
    ASSERT_TRUE(screen.keys(main, {"alt", "Right", "Down", "Right", "Down", "Return"}));
    std::string param2;
    ASSERT_TRUE(waitFor([&] { return !(param2 = screen.windowOf(driver.pid(), "Παράμετροι ΙΙ")).empty(); }, 20s))
        << "the window did not open\n"
        << driver.log();
    // Its first box, "Αποστολή eMail", ticked: a change not saved.
    ASSERT_TRUE(screen.keys(param2, {"space"}));
    // Then "Πληροφορίες" > "Έκδοση Λογισμικού", whose box shows once the
    // program has taken every key before (it takes them in order): the
    // change has been made, and a box waits for a click too.
    const std::size_t shown = screen.windowsOf(driver.pid(), "").size();
    ASSERT_TRUE(screen.keys(main, {"alt", "Right", "Right", "Down", "Return"}));
    ASSERT_TRUE(waitFor([&] { return screen.windowsOf(driver.pid(), "").size() > shown; }, 20s))
        << "no version box\n"
        << driver.log();

    ASSERT_EQ(::kill(driver.pid(), SIGTERM), 0);
    // A generous bound: the end takes a moment; it must not wait for a click.
    EXPECT_TRUE(waitFor([&] { return !driver.running(); }, 20s)) << "still running\n" << driver.log();
    const std::string log = driver.log();
    EXPECT_NE(log.find("ending: SIGTERM"), std::string::npos) << log;
    EXPECT_NE(log.find("the unsaved changes of the window \"Παράμετροι ΙΙ\" were dropped"), std::string::npos)
        << log;
    EXPECT_NE(log.find("ended, exit code 0"), std::string::npos) << log;
    EXPECT_EQ(readBytes(install.program() / "Param2.ini").find("[eMailSend]=True"), std::string::npos)
        << "nothing saved";
}

}  // namespace
}  // namespace quon::testing
