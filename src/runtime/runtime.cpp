/*
 * Takes the runtime's messages one by one, lets the state machine of the camera concerned decide,
 * and hands the resulting commands to `execute`. `run` waits for a message, notes the time in
 * `now_`, awaits the matching `on` to its end, and then publishes the stream summaries if they
 * have changed. Messages that a retirement put aside in `pending_` are served before newer ones
 * from the inbox. `Shutdown` retires what is left and ends the loop.
 */
#include "runtime/runtime.h"

#include "core/durations.h"
#include "runtime/stream_dir.h"

namespace mavlix::runtime {

// The handle inside `context_` takes the inbox's sender, so `inbox_` must stay declared before
// `context_`.
Runtime::Runtime(Executor strand, RuntimeConfig config, CameraHooks& hooks, Outputs& outputs)
    : context_{std::move(strand), std::move(config), hooks, outputs, RuntimeHandle{inbox_.sender}},
      seeds_{static_cast<std::uint64_t>(unix_ms(wall_now()))} {}

Task<> Runtime::run() {
    while (running_) {
        auto message = co_await next_message();
        // One reading serves the whole message, so the rest of a pause and the stream's decision
        // are measured from the same moment.
        now_ = monotonic_now();
        co_await std::visit([this](auto& alternative) { return on(std::move(alternative)); }, message);
        if (running_) publish_streams();
    }
    // Whoever still waits for an answer learns that none will come.
    inbox_.receiver.close();
    pending_.clear();
}

// An inbox that yields nothing more counts as `Shutdown`, so the loop still retires its cameras
// before it ends.
Task<RuntimeMessage> Runtime::next_message() {
    if (pending_.empty()) co_return (co_await inbox_.receiver.next()).value_or(Shutdown{});
    auto oldest = std::move(pending_.front());
    pending_.pop_front();
    co_return oldest;
}

// `try_emplace` leaves an existing entry as it is, so the port's old camera must be gone before
// the new one is put in.
Task<> Runtime::on(AddCamera message) {
    const auto port = message.port;
    co_await retire_outputs(port);

    // A copy: the folder set here is this camera's own, and later `SetStreamOptions` do not reach
    // it.
    auto args = context_.config.stream_args;
    args.hls_dir = stream_dir(context_.config.hls_root, port);
    cameras_.try_emplace(port, core::CameraStream{port, std::move(message.camera), std::move(args), seeds_.next()},
                         context_, port);
    co_await execute(find_stream(port)->start());
}

Task<> Runtime::on(RemoveCamera message) { return retire_outputs(message.port); }

Task<> Runtime::on(CameraEvent message) {
    const auto port = message.port;
    if (auto* const stream = find_stream(port))
        co_await execute(stream->init_cam(message.event, now_, supervisor_context(port)));
}

Task<> Runtime::on(SetStreamOptions message) {
    context_.config.stream_args.tcp = message.tcp;
    context_.config.stream_args.full_preview = message.full_preview;
    co_return;
}

Task<> Runtime::on(PauseHealthChecks message) {
    if (auto* const stream = find_stream(message.port))
        co_await execute(stream->pause_health_checks(now_, message.duration, message.reason));
}

Task<> Runtime::on(ResumeHealthChecks message) {
    if (auto* const stream = find_stream(message.port))
        co_await execute(stream->resume_health_checks("youtube-stream-stopped"));
}

Task<> Runtime::on(Wake message) {
    int applied = 0;
    // A stream may answer with no commands, and is then left out of the total that is logged.
    for (auto& [port, camera] : cameras_) {
        if (auto commands = camera.stream.on_power_event(now_, message.grace, message.via)) {
            ++applied;
            co_await execute(std::move(*commands));
        }
    }
    const auto suspend =
        message.suspend == 0ms ? "" : fmt::format(" after {}s of suspend", core::nearest_seconds(message.suspend));
    context_.log().warn("System wake detected via {}{}. Applied {}s recovery grace to {} RTSP streams.", message.via,
                        suspend, core::nearest_seconds(message.grace), applied);
}

// Retiring a camera also removes its port's process group, so the second loop is for groups that
// have no camera. Both loops ask for `begin()` again because each round erases the entry that it
// worked on.
Task<> Runtime::on(Shutdown) {
    while (!cameras_.empty()) co_await retire_outputs(cameras_.begin()->first);
    while (!groups_.empty()) co_await remove_group(groups_.begin()->first);
    clip_tasks_.cancel_all();
    run_clip_effects(clips_.abandon_all());
    audio_probes_.cancel_all();
    running_ = false;
}

core::CameraStream* Runtime::find_stream(std::uint16_t port) {
    const auto camera = cameras_.find(port);
    return camera == cameras_.end() ? nullptr : &camera->second.stream;
}

ProcessGroup& Runtime::group(std::uint16_t port) { return groups_.try_emplace(port, context_, port).first->second; }

// With a pause that ends 30 s from the start and a message taken at 10 s, the context carries the
// remaining 20 s. A pause that is over is left out.
core::SupervisorContext Runtime::supervisor_context(std::uint16_t port) const {
    core::SupervisorContext context;
    if (pause_ && pause_->until > now_) {
        context.runtime_pause = pause_->until - now_;
        context.runtime_pause_key = pause_->key;
    }
    if (const auto flags = live_flags_.find(port); flags != live_flags_.end()) {
        context.live_streaming = flags->second.live;
        context.live_scoreboard = flags->second.scoreboard;
    }
    return context;
}

void Runtime::publish_streams() {
    std::vector<core::StreamSummary> streams;
    streams.reserve(cameras_.size());
    for (const auto& [port, camera] : cameras_) streams.push_back(camera.stream.summary());
    if (streams == last_streams_) return;
    last_streams_ = streams;
    context_.outputs.publish_streams(std::move(streams));
}

}  // namespace mavlix::runtime
