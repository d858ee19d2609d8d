#pragma once

#include "base/json.h"
#include "core/clip/clip_config.h"
#include "core/clip/footage_source.h"

namespace mavlix::core {

using ClipId = std::uint64_t;
/// A press's row in the job store, which outlasts a crash until the press has its outcome.
using PressId = std::int64_t;

enum class Requester {
    Button,    ///< a player, whose press the dashboard hears of when it gives no clip
    Operator,  ///< at the station, who sees the toast
};

/// Somebody wants the last stretch of a court.
struct ClipRequest {
    std::string time;  ///< By the club's clock, for the clip's name and record.
    WallTime press;
    Requester by = Requester::Button;
    std::optional<PressId> stored;  ///< None when the store could not take it, and for the operator's requests.
    FootageSource footage;
};

enum class ClipStage { Waiting, Cutting, Merged, ExportingWithOverlays, ExportingPlain };

/// An accepted request on its way to a clip file.
struct ClipJob {
    // Both as they were at the press: the port may serve another court before the clip is done.
    ClipMapping mapping;
    ClipExtras extras;

    ClipRequest request;
    std::filesystem::path clip_path;
    ClipStage stage = ClipStage::Waiting;
    bool buffer_wiped = false;
    CutOutput footage{};  ///< From `Merged` on.
};

/// Whether the name can only mean an MP4 file in the folder that it is joined to.
bool is_safe_clip_name(std::string_view name);

/// What the names of all of a job's work files begin with. The cooldown keeps it unique within a court.
std::string work_file_stem(const ClipJob& job);

/// What the upload queue keeps of a saved clip.
Json upload_job_json(const ClipJob& job);

}  // namespace mavlix::core
