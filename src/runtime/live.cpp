/*
 * Handles the messages about live encoders, most of them by passing the request to the port's
 * process group. Replies go through the sender in the message.
 */
#include "runtime/runtime.h"

#include "host/send_queue.h"
#include "runtime/camera_audio.h"
#include "runtime/stream_dir.h"

namespace mavlix::runtime {

Task<> Runtime::on(StartLive message) {
    auto& members = group(message.port);
    members.start_live(std::move(message));
    co_return;
}

Task<> Runtime::on(StopLiveEncoder message) {
    group(message.port).stop_live(message.key);
    co_return;
}

Task<> Runtime::on(LiveEnded message) {
    const auto* const stream = find_stream(message.port);
    // Tells the listener whether the encoder ended while its camera was restarting. Without a
    // stream on the port the answer is false.
    message.events.try_send(EncoderEnded{message.key, stream && stream->is_restarting()});
    co_return;
}

Task<> Runtime::on(SetLive message) {
    live_flags_.insert_or_assign(message.port, message);
    co_return;
}

Task<> Runtime::on(LiveAddress message) {
    message.reply.try_send(group(message.port).live_addr());
    co_return;
}

Task<> Runtime::on(LiveBacklog message) {
    // The process is looked up on the strand, where the members may be read, and only its id is
    // handed to the blocking call. With no such encoder, the reply is empty.
    const auto pid = group(message.port).live_pid(message.key);
    if (!pid) {
        message.reply.try_send(std::nullopt);
        co_return;
    }
    message.reply.try_send(co_await blocking([&] { return host::unacknowledged_bytes(*pid); }));
}

Task<> Runtime::on(ProbeCameraAudio message) {
    const media::FfmpegRunner ffmpeg{context_.config.ffmpeg, context_.registry.tracker("live")};
    const auto hls_dir = stream_dir(context_.config.hls_root, message.port);
    // Kept as a task of the runtime, so this handler returns at once and the probe sends its own
    // reply.
    audio_probes_.add(
        spawn(context_.strand, "audio probe", probe_camera_audio(ffmpeg, hls_dir, std::move(message.reply))));
    co_return;
}

}  // namespace mavlix::runtime
