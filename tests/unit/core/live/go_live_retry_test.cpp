/*
 * Calls go_live_retry_alert again and again on one GoLiveRetry, which carries the count between
 * calls. A call either raises attempt and returns a timer, or, once max_attempts is reached,
 * returns the final failure.
 */
#include "core/live/go_live_retry.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(GoLiveRetry, RetriesUntilTheAllowedTriesAreCountedAndThenFails) {
    // With 3 allowed, failures 1 to 3 give a timer and the fourth is final; with 0 the first
    // failure is final already.
    const struct {
        std::uint32_t max_attempts, retries;
    } cases[]{{3, 3}, {1, 1}, {0, 0}};
    for (const auto& [max_attempts, retries] : cases) {
        GoLiveRetry retry{.retry_delay = 10s, .max_attempts = max_attempts, .port = 9001};
        for (std::uint32_t failure = 1; failure <= retries; ++failure) {
            const auto step = go_live_retry_alert(retry);
            ASSERT_TRUE(std::holds_alternative<go_live::RetryTimer>(step)) << max_attempts << " " << failure;
            EXPECT_EQ(std::get<go_live::RetryTimer>(step).delay, 10s);
            EXPECT_EQ(retry.attempt, failure);
        }
        const auto last = go_live_retry_alert(retry);
        // Asserted, not expected, because std::get on the wrong alternative would throw.
        ASSERT_TRUE(std::holds_alternative<go_live::GoLiveFailed>(last)) << max_attempts;
        EXPECT_EQ(std::get<go_live::GoLiveFailed>(last).message,
                  fmt::format("YouTube go-live failed for port 9001 after {} attempts", max_attempts));
        EXPECT_EQ(retry.attempt, retries) << "a failure counts no further";
    }
}

}  // namespace
}  // namespace mavlix::core
