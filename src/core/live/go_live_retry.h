#pragma once

#include "base/clock.h"

#include <cstdint>
#include <string>
#include <variant>

namespace mavlix::core {

/// Counts a broadcast's tries to go live. The first try counts as 1, so `max_attempts` bounds the tries in all.
struct GoLiveRetry {
    Duration retry_delay;
    std::uint32_t attempt = 0;
    std::uint32_t max_attempts;
    std::uint16_t port;
};

namespace go_live {

/// Try again once the delay has passed.
struct RetryTimer {
    Duration delay;
};

/// The broadcast is live.
struct WentLive {};

/// Stop trying: the message is logged and shown, and the broadcast ends.
struct GoLiveFailed {
    std::string message;
};

}  // namespace go_live

/// What follows a try to go live.
using GoLiveStep = std::variant<go_live::RetryTimer, go_live::WentLive, go_live::GoLiveFailed>;

/// What follows a failed try: another, counted here, or the end once the tries allowed are spent.
GoLiveStep go_live_retry_alert(GoLiveRetry& retry);

/// What follows a try that took the broadcast live.
GoLiveStep go_live_no_reasons();

}  // namespace mavlix::core
