// The end of a signing, where a spool job and a document named directly
// share their steps but differ on purpose: with AbortJobOnError_ both delete
// the document, yet only the spool job also tells a refusal for good. Both
// hand the component the settings as they are at the signing.
#include <gtest/gtest.h>

#include "common/number_text.h"
#include "driver/engine/jobs/engine_fixture.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::EngineTest;

const std::string kInvoice = "INVOICE 17\r\nTotal      12,50\r\n";

TEST_F(EngineTest, AbortOnErrorDeletesTheDocumentAndOnlyASpoolJobTellsARefusalForGood) {
    drv.AbortJobOnError_ = true;
    constexpr std::int16_t kBusy = 14;
    struct Case {
        bool spoolJob;
        std::int16_t code;
        bool told;
    };
    const Case cases[] = {
        {true, kBusy, false},
        {true, -16, true},
        {false, kBusy, false},
        {false, -16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spoolJob ? "spool job " : "command document ") + std::to_string(c.code));
        prompter = {};
        if (c.code == kBusy) device().busyFor(1);
        else
            device().refuseNextDocument(c.code);
        fs::path document;
        if (c.spoolJob) {
            document = spoolFolder(drive.path()) / spool(kInvoice);
            engine->ExecuteAll();
        } else {
            document = work.write("inv.txt", kInvoice);
            drv.FileIn = document.string();
            engine->ExecuteAllCmd();
        }
        EXPECT_FALSE(fs::exists(document));
        EXPECT_EQ(splitLines(result()).at(0), printNumber(c.code));
        // The engine's own boxes; the component's carry another title.
        std::vector<std::string> told;
        for (const auto& shown : prompter.shown())
            if (shown.title == "Μύνημα ΕΑΦΔΣΣ") told.push_back(shown.text);
        ASSERT_EQ(told.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_TRUE(told[0].starts_with("Προσοχή !\r\nΗ ΠΑΗΨΣ του παραστατικού είναι λανθασμένη !!!\r\n"));
        }
    }
}

// The settings reach the component at every signing as they are then: the
// engine holds the live settings object, which may change while it runs.
TEST_F(EngineTest, EverySigningHandsTheComponentTheSettingsAsTheyAreThen) {
    struct Case {
        std::string jobCode;  // empty: a document named directly
        std::string qrServer;
        std::string delimiter;
    };
    const Case cases[] = {
        {"143005", "https://qr.example.gr/first", "/"},
        {"143006", "https://qr.example.gr/second", ";"},
        {"", "https://qr.example.gr/third", "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qrServer);
        settings.QRServer = c.qrServer;
        settings.sDelimiter = c.delimiter;
        if (!c.jobCode.empty()) {
            spool(kInvoice, c.jobCode);
            engine->ExecuteAll();
        } else {
            drv.FileIn = work.write("inv.txt", kInvoice).string();
            engine->ExecuteAllCmd();
        }
        EXPECT_EQ(splitLines(result()).at(0), printNumber(0));
        EXPECT_EQ(box->QRServer(), c.qrServer);
        EXPECT_EQ(box->sFieldDelimiter(), c.delimiter);
    }
}

}  // namespace
}  // namespace quon
