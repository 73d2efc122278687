// The signing engine's side of pick-up: one engine works a drive at a time,
// what pick-up has to tell the operator reaches the engine's message box and
// its status label, and the remote sources' polls leave the jobs their turn.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "driver/engine/jobs/engine_fixture.h"
#include "support/undeletable_folder.h"

namespace quon::testing {
namespace {
using namespace std::chrono_literals;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class EnginePickup : public EngineTest {};

TEST_F(EnginePickup, ASecondEngineOnTheDriveWaitsSaysWhyAndGoesOnWhenTheDriveIsFree) {
    const std::string name = spool("RECEIPT 1\r\nTOTAL 5,00\r\n");
    engine->setTimers(true, false);
    engine->pickupTick();  // the first engine holds the drive from now on

    ScriptedPrompter otherPrompter;
    RecordingStatusView otherView;
    SigningEngine other(EngineDeps{drv, flags, otherView, otherPrompter, [this] { return box.get(); }, clock, runner,
                                   *printOutput, printers, drive.path(), work.path(), programDir.path(), settings});
    other.setTimers(true, true);
    other.pickupTick();
    other.jobTick();
    other.jobTick();
    EXPECT_EQ(spooled(), std::vector<std::string>{name}) << "the second engine took the first one's job";
    ASSERT_EQ(otherPrompter.texts().size(), 1u) << "told once";
    EXPECT_TRUE(contains(otherPrompter.texts()[0], "άλλος οδηγός")) << otherPrompter.texts()[0];
    EXPECT_TRUE(otherView.saw(otherPrompter.texts()[0])) << "shown in the status label too";

    engine->releaseDrive();  // signing stopped in the first
    other.jobTick();
    EXPECT_TRUE(spooled().empty()) << "signed by the second once the drive was free";
    EXPECT_NE(result().find(" 0 "), std::string::npos) << result();
}

TEST_F(EnginePickup, PickUpTellsTheOperatorOfASourceItCannotDelete) {
    const auto source = drive.write("locked/inv.txt", "RECEIPT 2\r\nTOTAL 5,00\r\n");
    drv.FileIn = source.string();
    UndeletableFolder locked(drive / "locked");
    if (!locked.ok()) GTEST_SKIP() << locked.why();
    engine->setTimers(true, false);
    // Ticks as the timer gives them, until the source has settled and is taken.
    for (int i = 0; i < 100 && spooled().empty(); ++i) {
        engine->pickupTick();
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(spooled().size(), 1u);
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_TRUE(contains(prompter.texts()[0], source.string())) << prompter.texts()[0];
    EXPECT_TRUE(view.saw(prompter.texts()[0]));
    for (int i = 0; i < 30; ++i) engine->pickupTick();
    EXPECT_EQ(spooled().size(), 1u) << "taken again";
}

// A poll keeps both timers off, so the job tick that falls due while it
// works is lost: polls at every pick-up tick (a server that stalls each
// transfer) would leave the spool's jobs waiting for ever.
TEST_F(EnginePickup, TheRemoteSourcesArePolledOnceBetweenTwoJobTicks) {
    int polls = 0;
    engine->pollRemoteSources = [&polls] { ++polls; };
    engine->setTimers(true, true);
    engine->pickupTick();
    engine->pickupTick();
    EXPECT_EQ(polls, 1) << "polled again before a job tick";
    engine->jobTick();
    engine->pickupTick();
    EXPECT_EQ(polls, 2);
    // Without job ticks there is nothing to wait for.
    engine->setTimers(true, false);
    engine->pickupTick();
    engine->pickupTick();
    EXPECT_EQ(polls, 4);
    engine->pollRemoteSources = nullptr;
}

}  // namespace
}  // namespace quon::testing
