#pragma once

#include "base/logger.h"
#include "base/result.h"
#include "core/argv/arguments.h"
#include "core/clip/clip_job.h"

#include <deque>
#include <variant>

namespace mavlix::core {
namespace clip_effect {

/// Answered by `ClipPipeline::on_waited`.
struct WaitForFootage {
    ClipId id;
    Duration delay;
};

/// Answered by `ClipPipeline::on_cut_done`.
struct Cut {
    ClipId id;
    std::uint16_t port;
    WallTime press;
    std::string work_file_stem;
    FootageSource footage;
};

/// The footage has audio, so the clip should too.
struct AudioCheck {
    std::uint16_t port;
    std::filesystem::path merged_path;
    std::filesystem::path clip_path;
};

/// Answered by `ClipPipeline::on_exported`.
struct Export {
    ClipId id;
    argv::Arguments args;
    Duration timeout;
    std::optional<AudioCheck> audio_check;
};

struct RemoveFile {
    std::filesystem::path path;
};

struct Saved {
    Json record;
    std::optional<PressId> press;  ///< To be forgotten as the upload is queued.
};

/// A stored press's footage is merged: a crash from now on exports the clip from that file, which the rolling buffer
/// cannot shorten, rather than cutting it again from what the buffer still holds.
struct KeepCut {
    PressId press;
    CutOutput cut;
};

struct MarkStreamClip {
    std::uint16_t port;
};

struct ClipFailed {
    std::uint16_t port;
    std::string message;
};

/// A stored press within the cooldown of the press before, whose clip it shares: it is forgotten, and not reported.
struct PressShared {
    PressId press;
};

/// A button's press that will give no clip. The dashboard hears of it, since a full disk may keep the log from telling.
struct PressFailed {
    std::optional<PressId> stored;  ///< to be forgotten
    std::string time;               ///< as the request gave it
    std::string court;              ///< empty when the button has none
    std::string reason;
};

}  // namespace clip_effect

using ClipEffect =
    std::variant<LogLine, clip_effect::WaitForFootage, clip_effect::Cut, clip_effect::Export, clip_effect::RemoveFile,
                 clip_effect::Saved, clip_effect::KeepCut, clip_effect::MarkStreamClip, clip_effect::ClipFailed,
                 clip_effect::PressFailed, clip_effect::PressShared>;
using ClipEffects = std::vector<ClipEffect>;

/// When a press was, on both clocks where it has both.
struct PressMoment {
    WallTime wall;
    std::optional<Instant> instant;
};

/// Takes every clip of the station from request to saved file: wait, cut, export. Exports run one at a time.
/// Each accepted request ends in exactly one `Saved` or `ClipFailed`, but for a stored press that `abandon_all` leaves
/// stored: the next start takes it up again. A button's press that gives no clip ends in a `PressFailed` too.
class ClipPipeline {
public:
    /// Clips in progress and cooldowns are kept.
    void replace_config(ClipConfig config) { config_ = std::move(config); }

    Result<ClipMapping> find_stream_for_button(std::string_view button) const;
    Result<ClipMapping> find_stream_for_port(std::uint16_t port) const;

    ClipEffects save(const ClipMapping& mapping, ClipRequest request, const std::filesystem::path& clip_dir,
                     bool recording);
    /// Refuses a request whose court the lookup could not find, for the reason that it gave.
    static ClipEffects refuse_unmapped(const ClipRequest& request, std::string reason);

    ClipEffects on_waited(ClipId id);
    ClipEffects on_cut_done(ClipId id, Result<CutOutput> result);
    ClipEffects on_exported(ClipId id, const Result<>& result);
    /// Fails every clip in progress, whose steps the caller has cancelled. Stored presses stay stored for the next
    /// start.
    ClipEffects abandon_all();

    /// The port's buffer is about to be emptied, perhaps for another camera. Gives the stems of the files to spare.
    std::vector<std::string> on_buffer_wipe(std::uint16_t port);

    /// Fails when the buffer no longer holds what it held at the press.
    Result<> check_buffer(ClipId id) const;

    std::size_t jobs_running() const { return jobs_.size(); }

private:
    ClipJob* find_job(ClipId id);
    void start_next_export(ClipEffects& effects);
    void fail_job(ClipId id, std::string error, ClipEffects& effects);
    static ClipEffects refuse(const std::string& court, const ClipRequest& request, ClipEffect refusal,
                              std::string reason);

    ClipConfig config_;
    std::map<std::uint16_t, PressMoment> cooldowns_;  ///< The last accepted press, by port.
    ClipId clip_counter_ = 0;
    std::map<ClipId, ClipJob> jobs_;
    std::deque<ClipId> export_queue_;  ///< The first is being exported; the others are `Merged`.
};

}  // namespace mavlix::core
