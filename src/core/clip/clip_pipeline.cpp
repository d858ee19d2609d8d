/*
 * Turns presses into saved clips as a state machine whose methods return effects and take the
 * results back as later calls. A request passes through save, on_waited, on_cut_done and
 * on_exported, and its job lives in jobs_ from acceptance until it is saved, failed or abandoned.
 * Merged jobs line up in export_queue_, whose front is the export under way. A queued id must
 * therefore keep its job, and both have to go before the next export starts.
 */
#include "core/clip/clip_pipeline.h"

#include "base/text.h"
#include "core/argv/clip_steps.h"
#include "core/durations.h"
#include "core/microphone/mic_settings.h"
#include "core/stream/command_list.h"

#include <algorithm>

namespace mavlix::core {
namespace {

using namespace clip_effect;

constexpr Duration cooldown = 5s;
constexpr Duration encode_limit = 120s;
constexpr Duration copy_limit = 60s;
constexpr std::uint32_t commentary_rate = 48'000;

// Asks for a check only when the footage is known to have sound; any other answer gives nothing to
// hold the clip against.
std::optional<AudioCheck> audio_check(const ClipJob& job) {
    if (job.footage.footage_audio != AudioAnswer::HasAudio) return std::nullopt;
    return AudioCheck{job.mapping.port, job.footage.merged_path, job.clip_path};
}

bool has_overlays(const ClipJob& job) {
    return job.footage.commentary_path || job.extras.logo || !job.extras.sponsors.empty();
}

// Setting the stage here matters to on_exported: a failure in this stage is final, while one with
// overlays leads back to this function.
Export export_plain(ClipId id, ClipJob& job) {
    job.stage = ClipStage::ExportingPlain;
    return {id, argv::clip_copy_args(job.footage.merged_path, job.clip_path, job.footage.cut), copy_limit,
            audio_check(job)};
}

Export export_with_overlays(ClipId id, ClipJob& job, const VideoEncoderChoice& encoder) {
    job.stage = ClipStage::ExportingWithOverlays;
    auto args = argv::clip_encode_args({
        .encoder = encoder,
        .input = job.footage.merged_path,
        .output = job.clip_path,
        .cut = job.footage.cut,
        .sponsors = job.extras.sponsors,
        .logo = job.extras.logo,
        .mic_source = job.footage.commentary_path,
        .mic_rate = commentary_rate,
        .mic_volume = job.extras.mic_volume.value_or(MicSettings::default_gain),
        // ffmpeg refuses to mix with a stream that is not there.
        .mix_camera_audio = job.footage.footage_audio != AudioAnswer::HasNone,
    });
    return {id, std::move(args), encode_limit, audio_check(job)};
}

/// What is left of the cooldown of a court's last accepted press when the next comes; none when nothing is. Two presses
/// of this run are compared on the monotonic clock, which a step of the wall clock leaves alone. One of an earlier run
/// has only its wall-clock time, taken either way round, or a clock put back an hour would refuse that hour's presses.
std::optional<Duration> cooldown_left(const PressMoment& last, const ClipRequest& request) {
    const auto instant = press_instant(request.footage);
    // The monotonic difference needs an instant on both sides; if either lacks one, the wall-clock
    // times decide.
    const auto since = last.instant && instant ? *instant - *last.instant : request.press - last.wall;
    if (std::chrono::abs(since) >= cooldown) return std::nullopt;
    // A press 3 s after the last accepted one has 2 s left to wait.
    return cooldown - since;
}

}  // namespace

// Two lookups, from button to court and from court to mapping, so that an unconfigured button and
// a court without a stream get different messages.
Result<ClipMapping> ClipPipeline::find_stream_for_button(std::string_view button) const {
    const auto court = std::ranges::find(config_.buttons, button, &CourtButton::button);
    if (court == config_.buttons.end()) return fail("No court configured for button {}.", button);
    const auto mapping = std::ranges::find(config_.mappings, court->court_id, &ClipMapping::court_id);
    if (mapping != config_.mappings.end()) return *mapping;
    return fail(
        "No stream is running for court {} (button {}), so the clip could not be captured. Map a camera to this court, "
        "or refresh the streams if you have just changed the mappings.",
        court->court_id, button);
}

Result<ClipMapping> ClipPipeline::find_stream_for_port(std::uint16_t port) const {
    const auto mapping = std::ranges::find(config_.mappings, port, &ClipMapping::port);
    if (mapping == config_.mappings.end()) return fail("No mapping found for port {}.", port);
    return *mapping;
}

// Checks the name, then the recording, then the cooldown, and changes state only once all three
// have passed. A refused or ignored press therefore neither starts nor extends a cooldown.
ClipEffects ClipPipeline::save(const ClipMapping& mapping, ClipRequest request, const std::filesystem::path& clip_dir,
                               bool recording) {
    const auto port = mapping.port;
    const auto name =
        fmt::format("Court-{}-{}-{}.mp4", mapping.court_id, mapping.court_button, replace_all(request.time, ":", "-"));
    if (!is_safe_clip_name(name)) {
        auto text = "Refusing clip filename " + debug_quoted(name);
        return refuse(mapping.court_id, request, stream_line(LogLevel::Error, port, text), text);
    }
    // Footage that is not live does not depend on the stream, so it can be cut while nothing
    // records.
    if (!recording && is_live(request.footage))
        return refuse(mapping.court_id, request, ClipFailed{port, "Stream is not recording"},
                      "Stream is not recording");
    const auto last = cooldowns_.find(port);
    if (const auto left = last == cooldowns_.end() ? std::nullopt : cooldown_left(last->second, request)) {
        const auto wait = started_seconds(*left);
        ClipEffects effects{
            LogLine{LogLevel::Info, fmt::format("Save ignored: cooldown active. Wait {} seconds.", wait)}};
        // A stored press that falls within the cooldown still gets an outcome of its own, apart
        // from failure.
        if (request.stored) effects.emplace_back(PressShared{*request.stored});
        return effects;
    }

    // This and the delay below must be read before the request is moved into the job.
    cooldowns_[port] = {request.press, press_instant(request.footage)};
    const auto extras = config_.extras.contains(port) ? config_.extras.at(port) : ClipExtras{};
    const auto delay = footage_wait(request.footage).before_cut;
    jobs_.emplace(++clip_counter_, ClipJob{mapping, extras, std::move(request), clip_dir / name});
    return {WaitForFootage{clip_counter_, delay}};
}

ClipEffects ClipPipeline::refuse_unmapped(const ClipRequest& request, std::string reason) {
    return refuse("", request, LogLine{LogLevel::Error, reason}, reason);
}

// The refusal itself goes out whoever asked; only a button press adds PressFailed, which carries
// the stored id if there is one.
ClipEffects ClipPipeline::refuse(const std::string& court, const ClipRequest& request, ClipEffect refusal,
                                 std::string reason) {
    ClipEffects effects{std::move(refusal)};
    if (request.by == Requester::Button)
        effects.emplace_back(PressFailed{request.stored, request.time, court, std::move(reason)});
    return effects;
}

ClipEffects ClipPipeline::on_waited(ClipId id) {
    auto* job = find_job(id);
    if (!job) return {};
    // A wiped buffer takes the same path as a failed cut, so the job is removed and reported in
    // one place.
    if (const auto buffer = check_buffer(id); !buffer) return on_cut_done(id, Failure{buffer.error()});
    job->stage = ClipStage::Cutting;
    Cut cut{id, job->mapping.port, job->request.press, work_file_stem(*job), job->request.footage};
    if (!is_live(cut.footage)) return {std::move(cut)};
    // Only live footage marks the stream, since the cut then reads from the buffer of a running
    // camera.
    return {MarkStreamClip{job->mapping.port}, std::move(cut)};
}

ClipEffects ClipPipeline::on_cut_done(ClipId id, Result<CutOutput> result) {
    auto* job = find_job(id);
    if (!job) return {};
    ClipEffects effects;
    if (!result) {
        fail_job(id, std::move(result.error()), effects);
        return effects;
    }
    effects.emplace_back(LogLine{LogLevel::Info, "Successfully merged segments to: " + result->merged_path.string()});
    // The cut is recorded for a stored press unless its footage was already merged earlier. This
    // copies the result, so it has to come before the move below.
    if (job->request.stored && !std::holds_alternative<footage::MergedBefore>(job->request.footage))
        effects.emplace_back(KeepCut{*job->request.stored, *result});
    job->stage = ClipStage::Merged;
    job->footage = std::move(*result);
    export_queue_.push_back(id);
    // A length of one means that nothing was being exported. If jobs 7 and 8 merge in turn, 7
    // starts at once and 8 waits until on_exported has removed 7.
    if (export_queue_.size() == 1) start_next_export(effects);
    return effects;
}

// Leaves the id at the front while its export runs, which is how on_exported recognises the
// answer.
void ClipPipeline::start_next_export(ClipEffects& effects) {
    if (export_queue_.empty()) return;
    const auto id = export_queue_.front();
    auto& job = jobs_.at(id);
    // Without an encoder or anything to burn in, the clip is a plain copy.
    effects.emplace_back(config_.encoder && has_overlays(job) ? export_with_overlays(id, job, *config_.encoder)
                                                              : export_plain(id, job));
}

ClipEffects ClipPipeline::on_exported(ClipId id, const Result<>& result) {
    // An answer for anything but the front, such as one arriving after abandon_all has cleared the
    // queue, is ignored.
    if (export_queue_.empty() || export_queue_.front() != id) return {};
    auto& job = jobs_.at(id);
    // The retry returns before the files are removed and before the queue moves on: the plain copy
    // reads the same merged file and keeps its place at the front. Its own failure no longer
    // matches this stage, so there is one retry at most.
    if (!result && job.stage == ClipStage::ExportingWithOverlays) {
        const auto text = "Clip burn-in failed, saving without overlays: " + result.error();
        return {stream_line(LogLevel::Error, job.mapping.port, text), export_plain(id, job)};
    }

    ClipEffects effects{RemoveFile{job.footage.merged_path}};
    if (job.footage.commentary_path) effects.emplace_back(RemoveFile{*job.footage.commentary_path});
    if (result) {
        effects.emplace_back(LogLine{LogLevel::Info, "Successfully saved clip to: " + job.clip_path.string()});
        effects.emplace_back(Saved{upload_job_json(job), job.request.stored});
        // From here on the reference to the job is dangling, as it is after fail_job, so every
        // effect that needs the job is built earlier.
        jobs_.erase(id);
    } else {
        effects.emplace_back(RemoveFile{job.clip_path});  // half a clip, and perhaps the last room on the disk
        fail_job(id, "FFmpeg convert failed: " + result.error(), effects);
    }
    // Has to precede the next start, which would otherwise look up the job just removed.
    export_queue_.pop_front();
    start_next_export(effects);
    return effects;
}

ClipEffects ClipPipeline::abandon_all() {
    ClipEffects effects;
    export_queue_.clear();
    // Jobs with a stored press are logged and dropped without PressFailed, which leaves the press
    // open for the next start. The rest have no such record and fail now.
    for (const auto& [id, job] : jobs_)
        if (job.request.stored)
            effects.emplace_back(stream_line(LogLevel::Info, job.mapping.port,
                                             "The station stopped before the clip was saved; its next start cuts it"));
    std::erase_if(jobs_, [](const auto& entry) { return entry.second.request.stored.has_value(); });
    while (!jobs_.empty()) fail_job(jobs_.begin()->first, "The station stopped before the clip was saved", effects);
    return effects;
}

// The id must belong to a job, because extracting an unknown one gives an empty node that cannot
// be read. It is taken by value, so abandon_all may pass the key of the very entry that is removed
// here.
void ClipPipeline::fail_job(ClipId id, std::string error, ClipEffects& effects) {
    const auto job = jobs_.extract(id).mapped();
    const auto port = job.mapping.port;
    effects.emplace_back(stream_line(LogLevel::Error, port, "Error in saveBufferedClip: " + error));
    if (job.request.by == Requester::Button)
        effects.emplace_back(PressFailed{job.request.stored, job.request.time, job.mapping.court_id, error});
    // The error is moved last, after the log line and PressFailed have taken their copies.
    effects.emplace_back(ClipFailed{port, std::move(error)});
}

// Flags the port's live jobs whatever their stage and returns the stems of their work files. A job
// still waiting then fails in on_waited instead of cutting from a buffer that has lost its
// footage.
std::vector<std::string> ClipPipeline::on_buffer_wipe(std::uint16_t port) {
    std::vector<std::string> stems;
    for (auto& [id, job] : jobs_) {
        // Footage from before the start lies apart from the buffer, which no stream writes to.
        if (job.mapping.port != port || !is_live(job.request.footage)) continue;
        job.buffer_wiped = true;
        stems.push_back(work_file_stem(job));
    }
    return stems;
}

// The id must be that of a present job, since at() throws for any other.
Result<> ClipPipeline::check_buffer(ClipId id) const {
    if (jobs_.at(id).buffer_wiped) return fail("The stream was restarted before the clip could be cut");
    return {};
}

ClipJob* ClipPipeline::find_job(ClipId id) {
    const auto found = jobs_.find(id);
    return found == jobs_.end() ? nullptr : &found->second;
}

}  // namespace mavlix::core
