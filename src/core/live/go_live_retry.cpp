/*
 * Decides what follows a go-live try, counting the tries in the caller's `GoLiveRetry`.
 */
#include "core/live/go_live_retry.h"

#include <fmt/core.h>

namespace mavlix::core {

GoLiveStep go_live_retry_alert(GoLiveRetry& retry) {
    // With 5 tries allowed, failures 1 to 4 set the timer and the fifth gives up.
    if (retry.attempt < retry.max_attempts) {
        ++retry.attempt;
        return go_live::RetryTimer{retry.retry_delay};
    }
    return go_live::GoLiveFailed{
        fmt::format("YouTube go-live failed for port {} after {} attempts", retry.port, retry.max_attempts)};
}

GoLiveStep go_live_no_reasons() { return go_live::WentLive{}; }

}  // namespace mavlix::core
