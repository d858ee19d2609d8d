#include "media/fanout/consumer_lag.h"

namespace mavlix::media {

std::optional<Duration> ConsumerLag::on_queued(std::size_t bytes, Instant now) {
    if (!waiting_.empty()) {
        const auto behind = std::chrono::duration_cast<Duration>(now - waiting_.front().since);
        if (behind > limit || queued_ + bytes > byte_limit) return behind;
    }
    waiting_.push_back({now, bytes});
    queued_ += bytes;
    return std::nullopt;
}

void ConsumerLag::on_written() {
    queued_ -= waiting_.front().bytes;
    waiting_.pop_front();
}

}  // namespace mavlix::media
