/*
 * Collects progress lines whose frame rate lies strictly between 2 and 15, and turns the 2500th
 * since the last start into one alert that carries them all, redacted.
 */
#include "core/stream/dropped_frames.h"

#include "base/redact.h"
#include "core/stream/ffmpeg_output.h"

#include <utility>

namespace mavlix::core {
namespace {

// Below this the stream is starting or stalled, which other checks look after.
constexpr double stalled_fps = 2;
constexpr double smooth_fps = 15;
constexpr std::uint32_t allowed_low_lines = 2500;
constexpr std::uint32_t last_cycle = 3;

}  // namespace

std::optional<alert::DroppedFrames> DroppedFramesDetector::feed(std::string_view line) {
    if (stopped_ || drop_cycles_ == last_cycle) return std::nullopt;
    const auto fps = parse_fps(line);
    if (!fps || *fps <= stalled_fps || *fps >= smooth_fps) return std::nullopt;

    // A good line in between does not reset the count.
    low_lines_.push_back(redact::redact_rtsp_credentials(line));
    if (low_lines_.size() < allowed_low_lines) return std::nullopt;

    stopped_ = true;
    // Alerts are numbered 0, 1, 2, 3. A restart does not reset this number, so after 3 `feed`
    // stays silent.
    const std::uint32_t cycle = drop_cycles_ ? *drop_cycles_ + 1 : 0;
    drop_cycles_ = cycle;
    return alert::DroppedFrames{std::exchange(low_lines_, {}), allowed_low_lines, cycle, cycle == last_cycle};
}

void DroppedFramesDetector::on_processes_started() {
    low_lines_.clear();
    stopped_ = false;
}

}  // namespace mavlix::core
