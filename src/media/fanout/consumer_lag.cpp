#include "media/fanout/consumer_lag.h"

#include "core/maintenance/sleep_detector.h"

namespace mavlix::media {

std::optional<Duration> ConsumerLag::on_queued(std::size_t bytes, Instant now) {
    leave_out_a_sleep(now);
    if (!waiting_.empty()) {
        const auto behind = std::chrono::duration_cast<Duration>(now - waiting_.front().since);
        if (behind > limit || queued_ + bytes > byte_limit) return behind;
    }
    waiting_.push_back({now, bytes});
    queued_ += bytes;
    return std::nullopt;
}

void ConsumerLag::leave_out_a_sleep(Instant now) {
    const auto gap = now - last_queued_.value_or(now);
    last_queued_ = now;
    // Chunks come every fraction of a second. A gap this long is a suspend, as the wake watch tells one, and over it
    // neither the recorder nor its consumers ran: a write that it interrupted is no sign of a slow consumer.
    if (gap <= core::SleepDetector::longest_stall) return;
    for (auto& chunk : waiting_) chunk.since += gap;
}

void ConsumerLag::on_written() {
    queued_ -= waiting_.front().bytes;
    waiting_.pop_front();
}

}  // namespace mavlix::media
