/*
 * Gathers what a live encoder needs and has the runtime start it. start collects sound, scoreboard
 * and feed port in turn, then sends StartLive with the channels that join the encoder to the
 * broadcast: one brings the runtime's notices back as core::LiveInput, and a second, when there is
 * a microphone, carries its samples in. The relay tasks that move this data are kept in relays_
 * and run until their source runs dry.
 */
#include "app/live/live_encoders.h"

#include "app/microphones/mic_registry.h"
#include "base/overloaded.h"
#include "core/argv/stream_processes.h"

namespace mavlix::app {
namespace {

core::LiveInput as_input(const runtime::EncoderEvent& event) {
    using namespace core::live;
    return std::visit<core::LiveInput>(
        Overloaded{[](const runtime::EncoderStarted& started) { return Started{started.key}; },
                   [](const runtime::EncoderLine& line) { return OutputLine{line.key, line.text}; },
                   [](const runtime::EncoderEnded& ended) { return Exited{ended.key, ended.camera_restarting}; }},
        event);
}

Task<> relay_result_task(Receiver<runtime::EncoderEvent> notices, Sender<core::LiveInput> events) {
    while (const auto notice = co_await notices.next()) events.try_send(as_input(*notice));
}

// Also ends when a send fails, since nobody takes the sound any more by then.
Task<> relay_sound_task(Receiver<audio::Samples> blocks, Sender<std::string> encoder_input) {
    while (const auto block = co_await blocks.next())
        if (!co_await encoder_input.send(std::string{audio::pcm_bytes(*block)})) break;
}

std::string_view describe(core::AudioAnswer camera, bool microphone) {
    switch (camera) {
    case core::AudioAnswer::Unreadable: return "unknown, using the camera's";
    case core::AudioAnswer::HasAudio: return "yes";
    case core::AudioAnswer::HasNone: return microphone ? "none, the mic only" : "none, adding a silent track";
    }
    std::unreachable();
}

}  // namespace

Task<> LiveEncoders::start(core::AttemptId attempt, std::string ingest_url) {
    core::argv::LiveOutputArgs args{.encoder = context_.encoder,
                                    .rtmp_url = std::move(ingest_url),
                                    .sponsors = context_.branding.sponsors,
                                    .logo = context_.branding.logo};
    // Writes the camera and microphone fields of args, so it has to finish before live_output_args
    // reads them below.
    auto commentary = co_await connect_sound(args);
    args.scoreboard = co_await scoreboard_.overlay();
    args.hub_port = co_await feed_port();

    // Each start gets a notice channel of its own, without a bound, so that the runtime's notices
    // are not held up or refused for lack of room while the relay is behind.
    auto notices = make_channel<runtime::EncoderEvent>(unbounded);
    relays_.add(spawn(co_await this_strand, "live notices", relay_result_task(std::move(notices.receiver), events_)));
    co_await context_.runtime.send(runtime::StartLive{port_, attempt, core::argv::live_output_args(args),
                                                      std::move(notices.sender), std::move(commentary)});
}

Task<> LiveEncoders::stop(core::AttemptId attempt) const {
    co_await context_.runtime.send(runtime::StopLiveEncoder{port_, attempt});
}

Task<std::optional<Receiver<std::string>>> LiveEncoders::connect_sound(core::argv::LiveOutputArgs& args) {
    context_.log.info("Checking camera audio");
    const auto asked = monotonic_now();
    const auto camera = co_await context_.runtime.camera_audio(port_);
    // An unreadable answer counts as having sound; only a clear HasNone turns the camera's track
    // off.
    args.camera_audio = camera != core::AudioAnswer::HasNone;

    // Only now: sound that piled up during the check would lag behind the picture for the whole broadcast.
    auto microphone = context_.microphones.attach_live_feed(port_);
    context_.log.info("Camera audio: {} ({:.1f} s)", describe(camera, microphone.has_value()), seconds_since(asked));
    // Without a microphone the mic fields keep their defaults and no relay is started, so
    // StartLive carries an empty commentary.
    if (!microphone) co_return std::nullopt;

    args.mic = true;
    args.mic_rate = audio::sample_rate;
    args.mic_volume = microphone->gain;
    // Room for one block only: a slow encoder makes the relay wait in send instead of letting a
    // queue of stale sound build up here.
    auto input = make_channel<std::string>(1);
    relays_.add(spawn(co_await this_strand, "live commentary",
                      relay_sound_task(std::move(microphone->blocks), std::move(input.sender))));
    co_return std::move(input.receiver);
}

Task<std::uint16_t> LiveEncoders::feed_port() const {
    // Asked anew on each start, so an encoder started later picks up a live address that was not
    // there for an earlier one.
    if (const auto address = co_await context_.runtime.live_address(port_)) co_return address->port();
    context_.log.warn("No live feed yet; reading the recording feed instead");
    co_return core::consumer_port(port_);
}

}  // namespace mavlix::app
