/*
 * Waits for a stream's first footage to appear on disk, has ffmpeg probe it for audio, and sends
 * one answer.
 */
#include "runtime/camera_audio.h"

#include "runtime/stream_dir.h"

namespace mavlix::runtime {
namespace {

constexpr auto footage_wait = 10s;
constexpr auto poll_interval = 250ms;

// The loop has no end of its own and relies on the caller's timeout.
Task<std::filesystem::path> wait_for_footage(const std::filesystem::path& hls_dir) {
    for (;;) {
        if (auto newest = co_await blocking([&] { return newest_ts_file(hls_dir); })) co_return std::move(*newest);
        co_await sleep_for(poll_interval);
    }
}

}  // namespace

Task<> probe_camera_audio(media::FfmpegRunner ffmpeg, std::filesystem::path hls_dir, Sender<core::AudioAnswer> reply) {
    // Stays the answer when no footage turns up within the wait.
    auto answer = core::AudioAnswer::Unreadable;
    if (const auto footage = co_await with_timeout(footage_wait, wait_for_footage(hls_dir)))
        answer = co_await ffmpeg.probe_audio(*footage);
    reply.try_send(answer);
}

}  // namespace mavlix::runtime
