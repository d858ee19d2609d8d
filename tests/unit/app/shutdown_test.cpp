#include "app/service/shutdown_steps.h"

#include "base/channel.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

#include <thread>

namespace mavlix::app {
namespace {

constexpr ShutdownLimits stretched{.broadcasts = 150ms,
                                   .runtime = 150ms,
                                   .queueing = 150ms,
                                   .telemetry = 150ms,
                                   .agent = 150ms,
                                   .tray = 150ms,
                                   .window = 150ms};

/// A shutdown whose every step hangs, each in one of the ways that a step can, and tells when it overran.
std::vector<ShutdownStep> hanging_steps(std::vector<std::string>& overran) {
    static const auto full = [] {
        auto channel = make_channel<int>(1);
        channel.sender.try_send(1);
        return channel;
    }();
    const auto note = [&overran](std::string name) { return [&overran, name] { overran.push_back(name); }; };
    return {
        {"sleeps", stretched.broadcasts, [] { return sleep_for(1h); }, note("sleeps")},
        {"waits for room", stretched.runtime, []() -> Task<> { co_await full.sender.send(2); }, note("waits for room")},
        {"blocks", stretched.telemetry, [] { return blocking([] { std::this_thread::sleep_for(2s); }); },
         note("blocks")},
        {"blocks the window", stretched.tray + stretched.window,
         [] { return blocking([] { std::this_thread::sleep_for(2s); }); }, note("blocks the window")},
        {"waits for ever", stretched.queueing + stretched.agent,
         []() -> Task<> { co_await make_channel<int>(1).receiver.ready(); }, note("waits for ever")},
    };
}

TEST(Shutdown, GivesEachStepItsLimitHoweverItHangs) {
    std::vector<std::string> overran;
    const auto start = monotonic_now();
    test::run(run_shutdown_steps(hanging_steps(overran)));
    const auto took = monotonic_now() - start;

    EXPECT_EQ(overran,
              (std::vector<std::string>{"sleeps", "waits for room", "blocks", "blocks the window", "waits for ever"}));
    EXPECT_GE(took, stretched.total());
    EXPECT_LT(took, stretched.total() + 1s);
}

TEST(Shutdown, ANewCopyWaitsLongerThanTheStepsOfTheOldOneMayTake) {
    EXPECT_GT(relaunch_wait(shutdown_limits), shutdown_limits.total());
    EXPECT_GT(relaunch_wait(stretched), stretched.total());
}

}  // namespace
}  // namespace mavlix::app
