#pragma once
// The main window's operations against the real device component and its
// emulated device in a temporary folder, with a scripted prompter, a main
// window view that records the status texts, and helpers that read the Zip
// archives back with Info-ZIP's unzip.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>

#include "common/codec.h"
#include "common/process_runner.h"
#include "common/settings/cls_prop.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "component/box_fixture.h"
#include "component/web_update_box.h"
#include "driver/operations/operations_context.h"
#include "support/recording_box.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {

class RecordingView final : public IMainWindowView {
public:
    std::vector<std::string> statDll;
    int repaints = 0;
    void setStatBox(const std::string&) override {}
    void setStatDll(const std::string& utf8) override { statDll.push_back(utf8); }
    void setMenuEnabled(MenuItem, bool) override {}
    void setMenuVisible(MenuItem, bool) override {}
    void setMenuChecked(MenuItem, bool) override {}
    bool menuChecked(MenuItem) const override { return false; }
    void minimize() override {}
    void setMenuCaption(MenuItem, const std::string&) override {}
    void setCaption(const std::string&) override {}
    void repaint() override { ++repaints; }
    void pointSignatureBrowser(const std::filesystem::path&) override {}
    void addTrayIcon() override {}
    void removeTrayIcon() override {}
    void hideToTray() override {}
    void showNormal() override {}
    void popupTrayMenu() override {}
    void removeCloseBox() override {}
    void setOnTop(bool) override {}
    void removeMinBox() override {}
};

// Standard output of a shell command the test composes from its own paths.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The entry names of an archive, as unzip lists them.
inline std::set<std::string> zipEntries(const std::filesystem::path& archive) {
    std::set<std::string> names;
    for (const std::string& line : splitLines(commandOutput("unzip -Z1 '" + archive.string() + "' 2>/dev/null")))
        names.insert(line);
    return names;
}

inline std::string zipEntryBytes(const std::filesystem::path& archive, const std::string& name) {
    return commandOutput("unzip -p '" + archive.string() + "' '" + name + "'");
}

// unzip's own test of every entry's CRC.
inline bool zipIntact(const std::filesystem::path& archive) {
    return commandOutput("unzip -tq '" + archive.string() + "' >/dev/null 2>&1 && echo ok") == "ok\n";
}

struct OperationsFixture : ::testing::Test {
    OperationsFixture() {
        component = std::make_unique<component::WebUpdateBox>(componentDir.path(), prompter);
        box = std::make_unique<RecordingBox>(*component);
        // The signing engine hands the settings over before it signs.
        component->createTaxFiles(true);
        component->sFieldDelimiter("/");
        settings.createTaxFiles = true;
        settings.sDelimiter = "/";
        drv.setPort("1");
        drv.StatBox = "On-Line";
        serial = component::testing::statusField(*component, "com1", 3);
        drv.SerialNumber_ = serial;
        std::filesystem::create_directories(historyFolder());
    }

    OperationsContext& ctx() {
        if (!context)
            context = std::make_unique<OperationsContext>(
                OperationsContext{drv, prompter, view, [this]() -> IBox* { return box.get(); }, runner, clock, settings,
                                  appDir.path(), work.path(), [] { return std::string("QuonDriver"); }, progress});
        return *context;
    }

    std::filesystem::path signatureFolder() { return component::testing::signatureFolderOf(*component); }
    std::filesystem::path historyFolder() { return signatureFolder() / "History"; }

    // Signs a document; its _a, _b and _e files land in the signature folder.
    void sign(const std::string& text) {
        auto s = component::testing::signFile(*component, "com1",
                                              docs.write("doc" + std::to_string(++signed_) + ".txt", text));
        ASSERT_EQ(s.err, 0) << win1253ToUtf8(s.signature);
    }
    // A document copy and its "B" file in the history folder, as the engine
    // names them: serial, total counter, printer index.
    std::string writeHistory(const std::string& deviceSerial, int counter, const std::string& text) {
        char number[16];
        std::snprintf(number, sizeof number, "%08d", counter);
        const std::string name = deviceSerial + number + "00";
        EXPECT_TRUE(writeFile(historyFolder() / name, text).ok());
        EXPECT_TRUE(writeFile(historyFolder() / ("B" + name), "signature of " + name).ok());
        return name;
    }
    std::vector<std::string> historyFiles() { return listFiles(historyFolder(), "*"); }
    std::vector<std::string> messages(MsgIcon icon) {
        std::vector<std::string> out;
        for (const auto& b : prompter.shown())
            if (b.kind == ShownBox::Kind::Message && b.icon == icon) out.push_back(b.text);
        return out;
    }

    TempDir componentDir, docs, work, appDir;
    ScriptedPrompter prompter;
    std::unique_ptr<component::WebUpdateBox> component;
    std::unique_ptr<RecordingBox> box;
    FixedClock clock{{2024, 5, 9, 8, 5, 30, 0}};
    PosixProcessRunner runner;
    RecordingView view;
    DriverState drv;
    clsProp settings;  // Param2.ini's settings, this test's own
    IProgress* progress = nullptr;
    std::string serial;
    std::unique_ptr<OperationsContext> context;
    int signed_ = 0;
};

}  // namespace quon::testing
