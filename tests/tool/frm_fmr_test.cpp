// The fiscal memory report window (FrmFMR) on the offscreen platform,
// started as the "fmr" task over the device component and its emulated
// device: the two modes and their boxes, the commands each sends, and what
// the device printed.

#include "tool/frm_fmr.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "common/codec.h"
#include "common/process_runner.h"
#include "component/web_update_box.h"
#include "support/modal_window.h"
#include "support/qt_app.h"
#include "support/recording_box.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "tests/tool/typed_keys.h"
#include "tool/fiscal_memory_report_texts.h"
#include "tool/task_windows.h"
#include "tool/tool_texts.h"

namespace quon::testing {
namespace {
using tool::FrmFMR;
namespace text = tool::text;

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

class ReportWindow : public ::testing::Test {
protected:
    ReportWindow() {
        qtApp();
        componentDir.write("quonports.ini", "com1 = emulated timeout=300 retries=1\r\n");
    }
    // Runs the "fmr" task; `act` works the window once it shows.
    void run(std::function<void(FrmFMR&)> act) {
        PosixProcessRunner runner;
        tool::ToolContext context{prompter, [this] { return &box; }, *clock, runner, componentDir.path(),
                                  componentDir.path(), "com1", ""};
        bool acted = false;
        whenModal<FrmFMR>([&](FrmFMR& w) {
            acted = true;
            act(w);
        });
        tool::runFrmFMR(context);
        EXPECT_TRUE(acted);
    }
    // Closes two fiscal days, today by the device's clock.
    void closeTwoDays() {
        for (int i = 0; i < 2; ++i) {
            std::int16_t err = -1;
            std::string reply;
            real.MakeZReport("com1", err, reply, true, "");
            ASSERT_EQ(err, 0) << reply;
        }
    }
    // What the device printed on its paper roll, as UTF-8.
    std::string printed() {
        return win1253ToUtf8(componentDir.read("EmulatedDevice/printout.txt"));
    }

    TempDir componentDir;
    ScriptedPrompter prompter;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(LocalTime{2024, 12, 5, 9, 30, 5, 0});
    component::WebUpdateBox real{componentDir.path(), prompter, clock};
    RecordingBox box{real};
};

TEST_F(ReportWindow, OpensByDatesForTheLastThreeDaysAndEachModeHasItsDefaults) {
    run([&](FrmFMR& w) {
        EXPECT_EQ(w.windowTitle(), q(text::kTitle));
        EXPECT_TRUE(w.Option1()->isChecked());
        EXPECT_EQ(w.focusWidget(), w.Option1()) << "first in the tab order, it has the focus";
        EXPECT_EQ(w.Option1()->text(), q(text::kByDates));
        EXPECT_EQ(w.Option2()->text(), q(text::kByZ));
        EXPECT_EQ(w.lblStart()->text(), q(text::kFromDate));
        EXPECT_EQ(w.lblEnd()->text(), q(text::kToDate));
        EXPECT_EQ(w.TxtStart()->text(), QStringLiteral("02-12-24"));
        EXPECT_EQ(w.TxtEnd()->text(), QStringLiteral("05-12-24"));
        EXPECT_EQ(w.CmdOk()->toolTip(), q(text::kRunTip));
        EXPECT_TRUE(w.CmdOk()->isDefault());

        w.Option2()->click();
        EXPECT_EQ(w.lblStart()->text(), q(text::kFromZ));
        EXPECT_EQ(w.lblEnd()->text(), q(text::kToZ));
        EXPECT_EQ(w.TxtStart()->text(), QStringLiteral("0001"));
        EXPECT_EQ(w.TxtEnd()->text(), QStringLiteral("2160"));
        w.TxtStart()->setText(QStringLiteral("5"));

        // Back to dates and to Z again: each time the mode's defaults.
        w.Option1()->click();
        EXPECT_EQ(w.TxtStart()->text(), QStringLiteral("02-12-24"));
        w.TxtEnd()->setText(QStringLiteral("01-01-24"));
        w.Option2()->click();
        EXPECT_EQ(w.TxtStart()->text(), QStringLiteral("0001"));
        w.Option1()->click();
        EXPECT_EQ(w.TxtEnd()->text(), QStringLiteral("05-12-24"));

        // Entering a box selects it; a "." typed is a "-".
        clickInto(w.TxtStart());
        EXPECT_EQ(w.TxtStart()->selectedText(), QStringLiteral("02-12-24"));
        typeKeys(w.TxtStart(), QStringLiteral("01.12.24"));
        EXPECT_EQ(w.TxtStart()->text(), QStringLiteral("01-12-24"));
        w.cmDexit()->click();
    });
    EXPECT_TRUE(box.commands().empty()) << "the exit button sends nothing";
}

TEST_F(ReportWindow, ByDatesSendsTheDatesAsSixDigitsAndTheDevicePrints) {
    closeTwoDays();
    run([&](FrmFMR& w) {
        clickInto(w.TxtStart());
        typeKeys(w.TxtStart(), QStringLiteral("01.12.24"));
        // Enter presses the default button.
        clickInto(w.TxtEnd());
        pressKey(w.TxtEnd(), Qt::Key_Return);
    });
    EXPECT_EQ(box.commands(), std::vector<std::string>{"f/011224/051224/"});
    EXPECT_TRUE(prompter.shown().empty()) << prompter.texts().front();
    EXPECT_NE(printed().find("ΑΝΑΓΝΩΣΗ ΦΟΡΟΛΟΓΙΚΗΣ ΜΝΗΜΗΣ"), std::string::npos) << printed();
    EXPECT_NE(printed().find("Ζ: 2\r\n"), std::string::npos) << printed();
}

TEST_F(ReportWindow, ADateTypedWithOneDigitDaysIsSentAsTypedAndTheDeviceRefusesIt) {
    run([&](FrmFMR& w) {
        clickInto(w.TxtStart());
        typeKeys(w.TxtStart(), QStringLiteral("1.2.24"));
        w.CmdOk()->click();
    });
    EXPECT_EQ(box.commands(), std::vector<std::string>{"f/001224/051224/"});
    // The component tells the device's answer; the window has closed either way.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find("Λάθος ημερομηνία"), std::string::npos) << prompter.shown()[0].text;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ReportWindow, ByZNumbersSendsAtLeastFourDigits) {
    closeTwoDays();
    run([&](FrmFMR& w) {
        w.Option2()->click();
        clickInto(w.TxtStart());
        typeKeys(w.TxtStart(), QStringLiteral("1"));
        clickInto(w.TxtEnd());
        typeKeys(w.TxtEnd(), QStringLiteral("2"));
        w.CmdOk()->click();
    });
    EXPECT_EQ(box.commands(), std::vector<std::string>{"z/0001/0002/"});
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_NE(printed().find("Ζ: 2\r\n"), std::string::npos) << printed();

    // 7 becomes 0007, 12345 stays: beyond the device's Z numbers, which it answers itself.
    run([&](FrmFMR& w) {
        w.Option2()->click();
        w.TxtStart()->setText(QStringLiteral("7"));
        w.TxtEnd()->setText(QStringLiteral("12345"));
        w.CmdOk()->click();
    });
    EXPECT_EQ(box.commands().back(), "z/0007/12345/");
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find("Λάθος εύρος"), std::string::npos) << prompter.shown()[0].text;
}

}  // namespace
}  // namespace quon::testing
