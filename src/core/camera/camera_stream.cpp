// The first connection, and what goes to the stream. The way back from a drop is in camera_recovery.cpp.
#include "core/camera/camera_stream.h"

#include "base/overloaded.h"
#include "base/redact.h"
#include "base/text.h"
#include "core/camera/stream_urls.h"

namespace mavlix::core {
namespace {

using enum LogLevel;

constexpr Duration give_up_toast = 15s;
// The host comes from the camera's answer and may be of any length, so the log quotes only its
// beginning.
constexpr std::size_t longest_quoted_host = 100;

// The timers that the camera handles itself; the rest go to its stream. A new kind must be added
// here, in on_own_timer() and to the timers cancelled by stop_streams_cleanup().
constexpr bool is_camera_timer(TimerKind kind) {
    return kind == TimerKind::Reconnect || kind == TimerKind::InitRetry || kind == TimerKind::TimeSyncWait;
}

// Both RTSP addresses and the fallbacks may hold the camera's password, so each is redacted before
// it is logged.
void log_urls(const StreamUrls& urls, CommandList& out) {
    const auto main = redact::redact_rtsp_credentials(urls.main);
    out.untagged(Info, "Main RTSP Stream URI:  {}", main);
    if (urls.preview_source == StreamUrls::PreviewSource::SubProfile)
        out.untagged(Info, "No channel in URL; the preview uses the camera's ONVIF sub-stream profile");
    if (urls.preview_source == StreamUrls::PreviewSource::Main)
        out.untagged(Warn, "Could not detect channel in URL, using original stream");
    out.untagged(Info, "Preview Stream URI:  {}", redact::redact_rtsp_credentials(urls.preview));
    for (const auto& fallback : urls.fallbacks)
        out.untagged(Info, "Should the preview give no picture, it tries the {}: {}", describe(fallback.source),
                     redact::redact_rtsp_credentials(fallback.url));
    out.untagged(Info, "HLS Buffer will use:  {}", main);
}

// The order is the order of preference: the chosen preview address comes first, then the fallbacks
// as stream_urls() ranked them.
PreviewChoice preview_choice(const StreamUrls& urls) {
    std::vector<PreviewAddress> addresses{{urls.preview, urls.preview_source}};
    addresses.insert(addresses.end(), urls.fallbacks.begin(), urls.fallbacks.end());
    return PreviewChoice{std::move(addresses)};
}

}  // namespace

CameraStream::CameraStream(std::uint16_t port, StreamCamera camera, StreamArgs stream_args, std::uint64_t seed)
    : port_{port}, camera_{std::move(camera)}, stream_args_{std::move(stream_args)}, reconnect_{seed} {}

RuntimeCommands CameraStream::start() {
    return {command::ProbeCamera{port_, generation_, /*new_client=*/true, /*read_clock=*/false}};
}

// The single entry for timers, process news and answers from the camera. Each event may change the
// state, and what is to be done about it is returned as commands. The time is stored first,
// because handlers further down use it without being given it.
RuntimeCommands CameraStream::init_cam(const CameraEvent& event, Instant now, const SupervisorContext& context) {
    last_event_at_ = now;
    auto out = commands();
    const auto on_timer = [&](const event::Timer& timer) {
        if (!is_camera_timer(timer.kind)) {
            if (current_) after_stream_commands(current_->handle_event(timer, now, context), out);
        } else if (timer.generation == generation_) {
            on_own_timer(timer.kind, out);
        }
    };
    // After a cleanup only exits still matter, and they go to the retired stream. Its commands are
    // added directly, not through after_stream_commands(), so a status from it cannot move the
    // camera out of its stopped state.
    const auto on_process = [&](const ProcEvent& news) {
        if (current_)
            after_stream_commands(current_->handle_event(news, now, context), out);
        else if (retired_ && std::holds_alternative<event::Exited>(news.what))
            for (auto& command : retired_->handle_event(news, now, context)) out.add(std::move(command));
    };
    // An answer to a request from before the last enter() carries an older generation and is
    // dropped here. The handlers check the state as well.
    const auto on_answer = [&](const auto& answer) {
        if (answer.generation == generation_) on(answer, out);
    };
    std::visit(Overloaded{on_timer, on_process, on_answer}, event);
    return out.take();
}

// Raising the generation makes every outstanding answer and camera timer stale. It must therefore
// come before a request that is to be answered in the new state. `Starting`, `Running` and
// `Reconnected` are set without it, as they wait for the stream and not for the camera.
void CameraStream::enter(CameraState state) {
    state_ = state;
    ++generation_;
}

// Each timer acts only in the state that waits for it. First connections and the probe after a
// time sync make a new client, while a reconnect keeps the one it has.
void CameraStream::on_own_timer(TimerKind kind, CommandList& out) {
    if (kind == TimerKind::InitRetry && state_ == CameraState::RetryWait) {
        enter(CameraState::Probing);
        out.add(command::ProbeCamera{port_, generation_, /*new_client=*/true, /*read_clock=*/false});
    } else if (kind == TimerKind::TimeSyncWait && state_ == CameraState::TimeSyncWait) {
        enter(CameraState::Reprobing);
        out.add(command::ProbeCamera{port_, generation_, /*new_client=*/true, /*read_clock=*/true});
    } else if (kind == TimerKind::Reconnect && state_ == CameraState::ReconnectWait) {
        reconnect_.count_attempt();
        out.untagged(Info, "Reconnection attempt {} for port {}", reconnect_.attempts(), port_);
        enter(CameraState::ReconnectProbing);
        out.add(command::ProbeCamera{port_, generation_, /*new_client=*/false, /*read_clock=*/true});
    }
}

// While reconnecting, the profile is not looked at and no addresses are fetched: the existing
// stream is restarted with those it has. The flag remembers that the fallback made this possible,
// so that the outcome can be logged when the stream is restored or fails.
void CameraStream::on(const event::Probed& answer, CommandList& out) {
    const bool after_fallback = state_ == CameraState::Reprobing;
    if (!after_fallback && state_ != CameraState::Probing && state_ != CameraState::ReconnectProbing) return;
    if (reconnect_.under_way()) {
        fallback_recovery_pending_ = after_fallback;
        return on_reconnected(out);
    }
    if (after_fallback) log_fallback(Info, "RECOVERED", "result=initial-onvif-connected", out);
    on_probe_result(answer.has_profile, out);
}

void CameraStream::on_probe_result(bool has_profile, CommandList& out) {
    if (!has_profile) {
        const auto error = fmt::format(
            "{} responded to ONVIF but reported no usable video profile, so its stream URL cannot be determined. Check "
            "that the camera has a media profile configured, and that it is a camera rather than an NVR or doorbell.",
            camera_.host);
        return on_init_failure(error, /*counted=*/true, out);
    }
    enter(CameraState::FetchingUris);
    out.add(command::FetchStreamUris{port_, generation_});
}

void CameraStream::on(const event::StreamUris& answer, CommandList& out) {
    if (state_ != CameraState::FetchingUris) return;
    const auto urls = stream_urls(answer.main, answer.sub, camera_);
    if (!urls) return on_init_failure(urls.error(), /*counted=*/false, out);
    // The exchange runs only when there is another host to name, so the warning appears once per
    // camera object, however often the connection is retried.
    if (urls->named_host && !std::exchange(named_host_logged_, true))
        out.warn("The camera gives its stream on another host, {}; reading it from {} with the port and path given",
                 first_characters(*urls->named_host, longest_quoted_host), camera_.host);
    if (urls->sub_dropped)
        out.warn("The camera's sub-stream address is not a plain rtsp:// or rtsps:// address; it is not used");
    log_urls(*urls, out);

    // A copy, so that `stream_args_` stays a template without this attempt's main address. It does
    // carry over a switch to full decoding that an earlier stream found necessary.
    auto args = stream_args_;
    args.rtsp_url = urls->main;
    // Set before start(), because its commands are handled at once and a ready or failed status
    // counts only in this state.
    state_ = CameraState::Starting;
    // The token goes on from the last one of the stream before: if that ended at 4, this one
    // begins at 5, and the two cannot be confused.
    current_.emplace(port_, stream_generation_ + 1, std::move(args), preview_choice(*urls), last_event_at_);
    after_stream_commands(current_->start(last_event_at_), out);
}

// A status is both passed on to the caller and acted upon here, in that order, so what it sets off
// follows it in the list. The commands are taken by value because acting on a status may remove
// the stream that gave them.
void CameraStream::after_stream_commands(RuntimeCommands stream_commands, CommandList& out) {
    for (auto& command : stream_commands) {
        if (const auto* status = std::get_if<command::StreamStatus>(&command)) {
            out.add(*status);
            on_status(*status, out);
        } else {
            out.add(std::move(command));
        }
    }
}

// Most statuses count only in the state that expects them, so a late or repeated one changes
// nothing. A failure must also match its origin: one after a restart belongs to a reconnect, one
// without a restart to the first connection.
void CameraStream::on_status(const command::StreamStatus& status, CommandList& out) {
    using enum command::StreamStatus::Kind;
    switch (status.kind) {
    case Ready:
        if (state_ == CameraState::Starting) on_connected(out);
        break;
    case Dropped:
        if (state_ == CameraState::Running) on_dropped(out);
        break;
    case Failed:
        if (status.after_restart && state_ == CameraState::Reconnected)
            on_restart_failed(status.text, out);
        else if (!status.after_restart && state_ == CameraState::Starting)
            on_init_failure(status.text, /*counted=*/false, out);
        break;
    case Restored: on_restored(out); break;
    // Kept for the next stream that is built after a failed first connection.
    case FullDecodePreview: stream_args_.full_preview = true; break;
    }
}

// Reads and resets the retries in one step: the recovery alert goes out only if they had been
// exhausted, and a later failure counts from zero.
void CameraStream::on_connected(CommandList& out) {
    state_ = CameraState::Running;
    if (std::exchange(init_retry_, {}).exhausted()) {
        out.add(command::Alert{
            port_, alert::InitialConnectionRecovery{camera_.host},
            fmt::format("Camera at {} has successfully connected after previous initial connection failures.",
                        camera_.host)});
    }
    out.add(command::CameraConnected{});
}

// Every failure of a first connection ends here. advance() counts the failure before the number is
// read; without a delay in its answer the camera gives up and no timer is started.
void CameraStream::on_init_failure(const std::string& error, bool counted, CommandList& out) {
    auto [message, delay] = init_retry_.advance(camera_.name, error, counted);
    const auto attempts = init_retry_.attempts();
    out.untagged(Info, "Error in initCam on port {} (attempt {}/{}): {}", port_, attempts,
                 InitRetry::attempts_before_alert, error);
    // Equality, not "at least": the alert goes out at the failure that reaches the limit and is
    // not repeated by later ones.
    if (attempts == InitRetry::attempts_before_alert) {
        out.add(command::Alert{port_, alert::InitialConnectionFailure{attempts, camera_.host, error},
                               fmt::format("Camera at {} could not be initialized after {} attempts. Please check "
                                           "camera connectivity, credentials, and network settings.",
                                           camera_.host, attempts)});
    }
    // `current_` is emptied first, so the camera already counts as having no stream while the
    // abandoned one's last commands are handled. Its token is saved for the numbering of the next
    // stream.
    if (auto stream = std::exchange(current_, std::nullopt)) {
        stream_generation_ = stream->token();
        after_stream_commands(stream->abandon(), out);
    }
    out.add(command::CameraInitFailed{std::move(message), delay ? 0s : give_up_toast});
    enter(delay ? CameraState::RetryWait : CameraState::GaveUp);
    if (delay) out.start_timer(TimerKind::InitRetry, *delay);
}

// The stopped stream is kept as `retired_`, since its processes exit later and it must still hear
// of that. Entering `Stopped` raises the generation, so a timer that fired before it was
// cancelled, or an answer on its way, is ignored.
RuntimeCommands CameraStream::stop_streams_cleanup() {
    auto out = commands();
    if (current_) {
        retired_ = std::exchange(current_, std::nullopt);
        after_stream_commands(retired_->stop("stop-streams-cleanup"), out);
    }
    for (const auto kind : {TimerKind::Reconnect, TimerKind::InitRetry, TimerKind::TimeSyncWait})
        out.cancel_timer(kind);
    reconnect_.end();
    enter(CameraState::Stopped);
    return out.take();
}

RuntimeCommands CameraStream::pause_health_checks(Instant now, Duration duration, std::string_view reason) {
    return current_ ? current_->pause_health_checks(now, duration, reason) : RuntimeCommands{};
}

RuntimeCommands CameraStream::resume_health_checks(std::string_view reason) {
    return current_ ? current_->resume_health_checks(reason) : RuntimeCommands{};
}

// None means that there is no stream to give grace to, which the caller can tell from a stream
// that has no commands to give.
std::optional<RuntimeCommands> CameraStream::on_power_event(Instant now, Duration grace, std::string_view via) {
    if (!current_) return std::nullopt;
    return current_->apply_grace(now, grace, fmt::format("power-{}", via));
}

void CameraStream::mark_clip(Instant now) {
    if (current_) current_->mark_clip(now);
}

SharedArrivals CameraStream::segment_arrivals() const { return current_ ? current_->segment_arrivals() : nullptr; }

bool CameraStream::is_recording() const { return current_ && current_->is_recording(); }

bool CameraStream::is_restarting() const { return current_ && current_->restarting(); }

StreamSummary CameraStream::summary() const {
    return {
        .port = port_,
        .name = camera_.host,
        .onvif_port = camera_.onvif_port,
        .first_data = current_.transform(&RtspStream::first_data_seen),
        .restarting = is_restarting(),
        .drop_cycles = current_ ? current_->drop_cycles() : 0,
    };
}

// The address is redacted, but the port is read from the unredacted one. Without a stream both
// keep their defaults.
AlertContext CameraStream::alert_context(WallTime now) const {
    AlertContext context{port_, now, camera_.host, camera_.username, camera_.court_name};
    if (current_) {
        context.rtsp_url = redact::redact_rtsp_credentials(current_->args().rtsp_url);
        context.rtsp_port = rtsp_port(current_->args().rtsp_url);
    }
    return context;
}

}  // namespace mavlix::core
