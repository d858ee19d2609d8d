#pragma once

#include "core/scoreboard/flow_messages.h"

#include <utility>

namespace mavlix::core::scoreboard {

/// A timer that knows whether it runs, so that arming it again never puts it off.
class FlowTimer {
public:
    FlowTimer(TimerKey key, Duration delay) : key_{key}, delay_{delay} {}

    void arm(FlowActions& out) {
        if (!std::exchange(armed_, true)) out.emplace_back(action::ScheduleTimer{key_, delay_});
    }

    void cancel(FlowActions& out) {
        if (std::exchange(armed_, false)) out.emplace_back(action::CancelTimer{key_});
    }

    void on_fired() { armed_ = false; }

private:
    TimerKey key_;
    Duration delay_;
    bool armed_ = false;
};

}  // namespace mavlix::core::scoreboard
