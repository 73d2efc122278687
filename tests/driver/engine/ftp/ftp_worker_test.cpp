// The FTP exchange's own thread: what a pass hands over runs on the engine's
// thread, in order, one waited step per call; a stop ends a pass that waits
// for the engine without running its step; what a pass or a step throws
// reaches the engine's thread.

#include "driver/engine/ftp/ftp_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quon::testing {
namespace {

using namespace std::chrono_literals;

TEST(FtpWorkerTest, StepsRunOnTheEngineThreadInTheirOrderOneWaitedStepPerCall) {
    FtpWorker worker;
    const std::thread::id engine = std::this_thread::get_id();
    std::vector<std::string> ran;
    std::vector<bool> onEngine;
    auto note = [&](const char* what) {
        ran.emplace_back(what);
        onEngine.push_back(std::this_thread::get_id() == engine);
    };
    std::promise<void> handedOver;
    worker.start([&] {
        worker.post([&] { note("stage 1"); });
        worker.post([&] { note("stage 2"); });
        handedOver.set_value();
        EXPECT_TRUE(worker.onEngine([&] { note("sign 1"); }));
        EXPECT_TRUE(worker.onEngine([&] { note("sign 2"); }));
    });
    handedOver.get_future().wait();
    while (ran.size() < 3) worker.runHandedOver();
    // The second signing was handed over once the first had run: it waits for the next call.
    EXPECT_EQ(ran, (std::vector<std::string>{"stage 1", "stage 2", "sign 1"}));
    worker.finishPass();
    EXPECT_FALSE(worker.busy());
    EXPECT_EQ(ran, (std::vector<std::string>{"stage 1", "stage 2", "sign 1", "sign 2"}));
    EXPECT_EQ(onEngine, std::vector<bool>(4, true));
}

TEST(FtpWorkerTest, AStopEndsAPassWaitingForTheEngineWithoutRunningItsStep) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    bool fetched = false, signedIt = false;
    std::promise<bool> result;
    {
        FtpWorker worker(stop);
        worker.start([&] {
            (void)worker.onEngine([&] { fetched = true; });
            result.set_value(worker.onEngine([&] { signedIt = true; }));
            // Handed over after the stop: dropped.
            worker.post([&] { signedIt = true; });
        });
        // The signing is handed over only once the first step has run.
        while (!fetched) worker.runHandedOver();
        worker.stop();
        EXPECT_TRUE(stop->load()) << "the FTP client's abort flag";
        EXPECT_FALSE(worker.busy());
        worker.runHandedOver();
    }
    EXPECT_FALSE(result.get_future().get());
    EXPECT_FALSE(signedIt);
}

TEST(FtpWorkerTest, WhatAPassOrAStepThrowsReachesTheEngineThread) {
    FtpWorker worker;
    bool stepReported = false;
    worker.start([&] {
        stepReported = !worker.onEngine([] { throw std::runtime_error("step"); });
        throw std::runtime_error("pass");
    });
    std::vector<std::string> caught;
    while (worker.busy()) {
        try {
            worker.finishPass();
        } catch (const std::runtime_error& e) {
            caught.emplace_back(e.what());
        }
    }
    EXPECT_EQ(caught, (std::vector<std::string>{"step", "pass"}));
    EXPECT_TRUE(stepReported) << "the pass is told its step did not end";
}

}  // namespace
}  // namespace quon::testing
