#pragma once

#include "core/clip/footage.h"

#include <filesystem>
#include <optional>
#include <variant>

namespace mavlix::core {

/// The footage of a clip in one file, and the clip's place in it.
struct CutOutput {
    std::filesystem::path merged_path;
    std::optional<std::filesystem::path> commentary_path;
    FileRange cut;
    AudioAnswer footage_audio;

    bool operator==(const CutOutput&) const = default;
};

namespace footage {

/// The court's recording, which reaches the window's end a little after the press.
struct Live {
    Instant at;  ///< The press, on the clock that the stream's arrivals are read by.

    bool operator==(const Live&) const = default;
};
/// The buffer that was spared at the start for a press from before it. It grows no more.
struct Spared {
    bool operator==(const Spared&) const = default;
};
/// Footage merged before the last stop: the clip is exported from that file, found among the spared buffers, and cut
/// from its spared buffer when the file is gone.
struct MergedBefore {
    CutOutput cut;

    bool operator==(const MergedBefore&) const = default;
};

}  // namespace footage

/// Where a request's footage comes from. Every rule that tells a press from before the start from a live one asks it.
using FootageSource = std::variant<footage::Live, footage::Spared, footage::MergedBefore>;

/// Whether the footage is still being recorded, so that the clip needs a recorder and waits for it.
inline bool is_live(const FootageSource& source) { return std::holds_alternative<footage::Live>(source); }

/// The press on the monotonic clock, which only a press of the running station knows.
inline std::optional<Instant> press_instant(const FootageSource& source) {
    const auto* live = std::get_if<footage::Live>(&source);
    return live ? std::optional{live->at} : std::nullopt;
}

/// How long a clip waits for its footage. The recorder lists a segment only once it is complete, and segments are cut
/// at `recorder_segment` but run on to the next key frame, which a camera may send only every few seconds: 10 s after
/// the press the segment that holds the window's end is listed for a usual camera, and the cut begins. A slow recorder,
/// or one that catches up after a standstill, gets up to 15 s more, looked for every `poll`; after that the clip ends
/// where the footage does, and says so. Footage from before a start grows no more, so it is not waited for.
struct FootageWait {
    Duration before_cut;      ///< from the press
    Duration for_window_end;  ///< then, while the window's end is not yet listed
    static constexpr Duration poll = 250ms;

    bool operator==(const FootageWait&) const = default;
};

FootageWait footage_wait(const FootageSource& source);

}  // namespace mavlix::core
