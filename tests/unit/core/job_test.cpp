#include "core/jobs/job.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

constexpr auto now = from_unix_ms(1'700'000'000'000);

/// The pause after each of up to ten attempts that end with this status; it ends where the job dies.
std::vector<int> retry_minutes(std::optional<int> status) {
    std::vector<int> minutes;
    for (JobRow job; minutes.size() < 10;) {
        job = after_attempt(job, UploadFailure{"no", is_retryable(status)}, now);
        if (!job.waiting()) break;
        minutes.push_back(static_cast<int>((job.due_at - now) / 1min));
    }
    return minutes;
}

TEST(Job, AnOutageIsRetriedWithoutEndAndARefusalEightTimes) {
    for (const auto status : std::initializer_list<std::optional<int>>{{}, 500, 503, 408, 429})
        EXPECT_EQ(retry_minutes(status), (std::vector{0, 1, 2, 5, 15, 30, 30, 30, 30, 30})) << status.value_or(0);
    for (const int status : {301, 400, 401, 413, 499})
        EXPECT_EQ(retry_minutes(status), (std::vector{0, 1, 2, 5, 15, 30, 30})) << status;
}

}  // namespace
}  // namespace mavlix::core
