// The preview, which a court can record without. Whatever it does, the recording is left alone while it flows.
#include "base/redact.h"
#include "core/stream/rtsp_stream.h"

namespace mavlix::core {
namespace {

using enum StreamProcessKind;
using namespace lifecycle;

// As long as a first start gets: a camera needs that to set up a stream that nobody watched.
constexpr Duration preview_trial = 15s;
// A preview that ended after it showed pictures is often a sub-stream that the camera restarts.
constexpr Duration pause_after_end = 5s;
// When no address gives a picture, trying each of them again costs the camera a login each.
constexpr Duration pause_after_search = 60s;
// The recast writes its progress twice a second.
constexpr Duration main_flow_freshness = 5s;

std::string shown(const PreviewAddress& address) {
    return fmt::format("{}: {}", describe(address.source), redact::redact_rtsp_credentials(address.url));
}

}  // namespace

bool RtspStream::main_stream_flows(Instant now) const {
    return recast_clock_ && elapsed(recast_clock_moved_at_, now) <= main_flow_freshness && processes_[Ravure].alive &&
           processes_[Hls].alive;
}

bool RtspStream::may_restart_preview() const {
    if (!first_data_seen_) return false;
    return std::holds_alternative<Running>(state_);
}

bool RtspStream::start_on_trial() const {
    return !restarting() && with_start_state(state_, [](const auto& state) {
        const auto* recreated = std::get_if<Recreated>(&state);
        return std::holds_alternative<Starting>(state) || (recreated && !recreated->late);
    });
}

void RtspStream::kill_preview(CommandList& out) {
    auto& preview = processes_[Preview];
    if (preview.alive) out.add(command::KillPid{port_, preview.pid});
    preview.alive = false;
    preview.pid = 0;
}

void RtspStream::start_preview(Instant now, CommandList& out) {
    kill_preview(out);
    // Until the new one shows a picture, its trial judges it, not the silence of the one before.
    health_.disarm_preview_timeout(out);
    spawn(Preview, now, out);
}

void RtspStream::time_preview_trial(CommandList& out) {
    preview_trial_ = preview_trial;
    // Before the first picture the start's own time limit judges the preview.
    if (!first_data_seen_) return out.start_timer(TimerKind::StartupTimeout, preview_trial);
    preview_on_trial_ = true;
    out.start_timer(TimerKind::PreviewRetry, preview_trial);
}

void RtspStream::on_preview_gave_nothing(Instant now, std::string_view why, CommandList& out) {
    // The start is judged by the preview only as the camera's quickest sign of life: the recast's clock is another.
    if (!first_data_seen_ && main_stream_flows(now)) {
        out.info("The main stream flows without a preview picture; the court records while the preview is sought");
        on_first_frame(now, out);
        // After a restart the start's limit is short, and the address that worked deserves a whole trial.
        if (preview_trial_ < preview_trial) return time_preview_trial(out);
    }
    const auto failed = redact::redact_rtsp_credentials(previews_.current().url);
    if (previews_.advance()) {
        out.warn("Preview gave no picture from {} ({}); trying the {}", failed, why, shown(previews_.current()));
        start_preview(now, out);
        return time_preview_trial(out);
    }
    if (!first_data_seen_) return report_startup_timeout(out);

    kill_preview(out);
    previews_.rewind();
    out.warn(
        "No preview address gave a picture (the last, {}: {}); the court records without a preview until one "
        "does, trying again in {}s",
        failed, why, pause_after_search / 1s);
    preview_on_trial_ = false;
    out.start_timer(TimerKind::PreviewRetry, pause_after_search);
}

void RtspStream::on_preview_ended(const event::Exited& exit, Instant now, CommandList& out) {
    const auto why = exit.code ? fmt::format("it ended with code {}", *exit.code)
                               : fmt::format("it ended by signal {}", exit.signal.value_or(0));
    const bool on_trial = first_data_seen_ ? preview_on_trial_ && may_restart_preview() : start_on_trial();
    if (picture_pending_ && on_trial) {
        // The last address of a search is judged when its time is up, together with the main stream.
        if (previews_.can_advance()) on_preview_gave_nothing(now, why, out);
        return;
    }
    if (!may_restart_preview()) return;
    out.warn("Preview ended ({}); starting it again in {}s", why, pause_after_end / 1s);
    preview_on_trial_ = false;
    out.start_timer(TimerKind::PreviewRetry, pause_after_end);
}

void RtspStream::on_preview_retry(Instant now, CommandList& out) {
    if (!may_restart_preview()) return;
    if (std::exchange(preview_on_trial_, false)) {
        if (picture_pending_)
            on_preview_gave_nothing(now, fmt::format("no frame within {}s", preview_trial_ / 1s), out);
        return;
    }
    search_preview_again(now, out);
}

void RtspStream::search_preview_again(Instant now, CommandList& out) {
    previews_.begin_search();
    out.info("Starting the preview again with the {}", shown(previews_.current()));
    start_preview(now, out);
    time_preview_trial(out);
}

void RtspStream::on_first_picture(CommandList& out) {
    if (std::exchange(preview_on_trial_, false)) out.cancel_timer(TimerKind::PreviewRetry);
    if (!previews_.is_first()) out.info("Preview shows the {}", shown(previews_.current()));
}

}  // namespace mavlix::core
