#pragma once
// What the clock window's tests share: the device component over its emulated
// device on "com1", one fixed PC clock that both the window and the device
// run on (the device adds the offset "T/" stores), a PC clock setter that
// records instead of touching this machine's clock, and a server-time call
// the test lets answer when it wants.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/device/box_settings.h"
#include "common/device/ibox.h"
#include "component/web_update_box.h"
#include "support/eastern_time_zone.h"
#include "support/recording_box.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "tool/device_clock.h"

namespace quon::testing {

// Records every moment it is asked to set; refuses with `refusal` when given.
class RecordingPcClock final : public tool::IPcClockSetter {
public:
    Status set(const LocalTime& moment) override {
        asked.push_back(moment);
        if (refusal) return Status::failure(*refusal);
        return success();
    }
    std::vector<LocalTime> asked;
    std::optional<std::string> refusal;
};

// A server-time call that answers only when the test opens its gate, and
// counts how often it was made.
class GatedServerTime {
public:
    explicit GatedServerTime(std::string answer) : answer_(std::move(answer)) {}
    ~GatedServerTime() { open(); }

    tool::ServerClockQuery::Ask ask() {
        return [this](const std::string& server) -> Result<std::string> {
            std::unique_lock lock(mutex_);
            servers_.push_back(server);
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            if (answer_.starts_with("!")) return Result<std::string>::failure(answer_.substr(1));
            return answer_;
        };
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits (at most 10 s) until the call was made `count` times.
    bool waitForCalls(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return servers_.size() >= count; });
    }
    std::size_t calls() {
        std::lock_guard lock(mutex_);
        return servers_.size();
    }
    std::vector<std::string> servers() {
        std::lock_guard lock(mutex_);
        return servers_;
    }

private:
    std::string answer_;  // "!reason": the call fails with the reason
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    std::vector<std::string> servers_;
};

inline bool sameMoment(const LocalTime& a, const LocalTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

// 5 December 2024, 09:30:05 on the PC.
inline LocalTime pcNow() { return LocalTime{2024, 12, 5, 9, 30, 5, 250}; }

class DeviceClockFixture : public ::testing::Test {
protected:
    DeviceClockFixture() { componentDir.write("quonports.ini", "com1 = emulated timeout=300 retries=1\r\n"); }

    tool::DeviceClockDeps deps(std::string server = {}, tool::ServerClockQuery::Ask serverTime = {}) {
        if (!serverTime)
            serverTime = [this](const std::string&) -> Result<std::string> {
                ++unexpectedServerCalls;
                return Result<std::string>::failure("no server in this test");
            };
        return {prompter, [this] { return &box; }, *clock, pcClock, std::move(serverTime), "com1", std::move(server)};
    }
    // The device's clock as "t/" reads it back: fields 3 and 4.
    std::string deviceClock() {
        std::int16_t err = -1;
        std::string reply;
        real.SendCommand_("com1", "t/", err, reply, true, "");
        EXPECT_EQ(err, 0) << reply;
        return replyField(reply, 3) + " " + replyField(reply, 4);
    }
    std::vector<std::string> setClockCommands() const {
        std::vector<std::string> sent;
        for (const auto& c : box.commands())
            if (c.starts_with("T/")) sent.push_back(c);
        return sent;
    }

    TempDir componentDir;
    ScriptedPrompter prompter;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(pcNow());
    component::WebUpdateBox real{componentDir.path(), prompter, clock};
    RecordingBox box{real};
    RecordingPcClock pcClock;
    std::atomic<int> unexpectedServerCalls{0};
};

}  // namespace quon::testing
