#pragma once

#include "base/task.h"

#include <functional>
#include <string>
#include <vector>

namespace mavlix::app {

/// The longest that each step of a shutdown may take, in their order. A new copy that waits for the old one to exit
/// waits longer than all of them together, so that an old copy that is only slow never leaves the club without one.
struct ShutdownLimits {
    Duration broadcasts = 5s;
    Duration runtime = 10s;  ///< to queue its shutdown, and for its supervisor to end
    Duration queueing = 10s;
    Duration telemetry = 2s;
    Duration agent = 2s;
    Duration tray = 1s;
    Duration window = 400ms;  ///< more than one tick of the link, so that the window learns that the service stopped

    constexpr Duration total() const { return broadcasts + runtime + queueing + telemetry + agent + tray + window; }
};

inline constexpr ShutdownLimits shutdown_limits{};

/// How long a relaunched copy waits for the old one. Beyond its shutdown, the old copy may still save the time of its
/// restart, start its successor, and have its process end and its port freed.
constexpr std::chrono::seconds relaunch_wait(const ShutdownLimits& limits) {
    constexpr auto exit_margin = 10s;
    return std::chrono::ceil<std::chrono::seconds>(limits.total() + exit_margin);
}

/// One step of a shutdown, with what to say when it overruns its limit.
struct ShutdownStep {
    std::string name;
    Duration limit;
    std::function<Task<>()> run;
    std::function<void()> overran = [] {};
};

/// Runs each step as a task of its own, one after the other, and goes on to the next once a step has ended or its
/// limit has passed. A step that overruns is cancelled and left behind: a blocking call cannot be broken off.
Task<> run_shutdown_steps(std::vector<ShutdownStep> steps);

}  // namespace mavlix::app
