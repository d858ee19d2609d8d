#include "app/streams/station_outputs.h"

#include "host/environment.h"

namespace mavlix::app {
namespace {

using link::TileStatus;
using link::ToastKind;

constexpr auto usual_toast = 3s;

bool trace_events_enabled() {
    static const bool enabled = host::env_is_set("MAVLIX_TRACE_EVENTS");
    return enabled;
}

}  // namespace

void StationOutputs::alert(const core::StreamAlert& data, std::string message, const core::AlertContext& context) {
    spawn(to_.strand, "stream alert", to_.notifier.send_stream_alert(data, std::move(message), context));
}

void StationOutputs::stream_event(const runtime::StreamReport& report) {
    std::visit([this](const auto& news) { on(news); }, report);
}

void StationOutputs::on(const core::command::StreamStatus& status) {
    using enum core::command::StreamStatus::Kind;
    const auto port = status.port;
    if (status.kind == Ready && trace_events_enabled()) log().info("[Trace] stream ready port={}", port);
    if (status.kind == Restored) to_.live.send(port, core::live::CameraReconnect{});

    switch (status.kind) {
    case Ready:
    case Restored: return ui_.set_tile_status(port, TileStatus::Live, "");
    case Dropped:
        return ui_.set_tile_status(port, TileStatus::Reconnecting, fmt::format("Stream dropped ({})", status.text));
    case Failed: return ui_.set_tile_status(port, TileStatus::Down, status.text);
    case FullDecodePreview: return;
    }
}

void StationOutputs::on(const core::command::CameraNotice& notice) {
    using enum core::command::CameraNotice::Kind;
    switch (notice.kind) {
    case Dropped: return ui_.set_tile_status(notice.port, TileStatus::Reconnecting, std::nullopt);
    case Restored: return ui_.set_tile_status(notice.port, TileStatus::Live, "");
    case ReconnectFailing:
        return ui_.set_tile_status(
            notice.port, TileStatus::Down,
            fmt::format("Unreachable after {} reconnection attempts; still retrying", notice.attempts));
    }
}

void StationOutputs::on(const core::command::CameraInitFailed& failure) {
    const auto kind = failure.text.contains("Giving up") ? ToastKind::Error : ToastKind::Info;
    ui_.push_toast(failure.text, kind, monotonic_now(), failure.toast == 0ms ? usual_toast : failure.toast);
    log().info("[Toast] {}", failure.text);
}

void StationOutputs::on(const runtime::ClipFailed& failure) {
    const auto text = fmt::format("Error during saving/uploading 30 second clip for camera on port {}: {}",
                                  failure.port, failure.message);
    ui_.show_toast(text, ToastKind::Error);
    log().write(LogLevel::Error, text);
}

void StationOutputs::ui_event(std::uint16_t port, std::string frame) { to_.link.previews.put(port, std::move(frame)); }

void StationOutputs::clip_saved(Json record, std::optional<core::PressId> press) {
    const auto court_id = json_field_text(record, "courtId");
    for (const auto& [port, tile] : ui_.snapshot().tiles)
        if (tile.court_id == court_id) ui_.set_tile_last_clip(port, wall_now());
    ui_.show_toast(fmt::format("Clip saved for {}", json_field_text(record, "courtName")), ToastKind::Success);
    to_.uploads.queue(std::move(record), press);
}

void StationOutputs::keep_cut(core::PressId press, const core::CutOutput& cut) { to_.uploads.keep_cut(press, cut); }

void StationOutputs::press_failed(const core::clip_effect::PressFailed& failure) {
    if (failure.stored) to_.uploads.forget_press(*failure.stored);
    const auto court = failure.court.empty() ? std::string{"no court"} : "court " + failure.court;
    const auto text = fmt::format("The press of {} on {} gave no clip: {}", failure.time, court, failure.reason);
    log().error("[Jobs] {}", text);
    to_.notifier.report_event(
        core::alert_payload({{"type", "clip_lost"}, {"courtId", failure.court}, {"pressedAt", failure.time}}, text));
}

std::optional<std::string> StationOutputs::clip_commentary(std::uint16_t port, std::span<const core::FootageSpan> spans,
                                                           Moment press) {
    std::string bytes;
    for (const auto& [start, length] : spans) {
        const auto samples = to_.microphones.commentary_window(port, start, length, press);
        if (!samples) return std::nullopt;
        bytes += audio::pcm_bytes(*samples);
    }
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

void StationOutputs::publish_streams(std::vector<core::StreamSummary> streams) {
    to_.notifier.stream_states.replace(std::move(streams));
}

void StationOutputs::publish_names(std::vector<runtime::ChildRole> children) {
    child_roles.replace(std::move(children));
}

void StationOutputs::record(runtime::ChildRole child, std::optional<Duration> cpu_time) {
    if (cpu_time) ended_processes.lock()->push_back({child, *cpu_time});
}

}  // namespace mavlix::app
