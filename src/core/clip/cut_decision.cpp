/*
 * Settles one look at a court's buffer as wait, take or fail: the files are dated against the
 * press, laid on a timeline, and the clip's segments picked from that. Nothing is remembered
 * between looks, so live footage that stays short gives `Wait` until the caller sets `wait_over`.
 */
#include "core/clip/cut_decision.h"

#include <algorithm>

namespace mavlix::core {
std::vector<SegmentFile> date_files(const BufferLook& look, const SegmentArrivals* arrivals,
                                    const FootageSource& source, WallTime press) {
    std::vector<SegmentFile> files{look.files.begin(), look.files.end()};
    const auto pressed = press_instant(source);
    if (!pressed || !arrivals) return files;
    for (auto& file : files) {
        // A write time later than the look, as after the clock was put back, counts as age zero.
        const auto age = std::max(Duration{look.taken.wall - file.modified}, Duration{0});
        const auto came = arrivals->arrival(file.name).value_or(look.taken.at - age);
        // A file that came 3 s after the press is dated `press` + 3 s, wherever the wall clock
        // stands now.
        file.modified = press + (came - *pressed);
        file.opening = arrivals->opening(file.name);
    }
    return files;
}

CutDecision decide_cut(const BufferLook& look, const SegmentArrivals* arrivals, const FootageSource& source,
                       WallTime press) {
    const auto timeline = plan_cut(look.playlist, date_files(look, arrivals, source, press));
    const auto& entries = timeline.entries;
    if (entries.empty() && !timeline.catching_up) return cut::Fail{"No HLS segments found"};

    const auto window_end = press + clip_tail;
    const bool truncated = entries.empty() || entries.back().span.end() < window_end;
    if (truncated && is_live(source) && !look.wait_over) return cut::Wait{};
    // Footage that ends before the window only because the rest is still on its way is of another moment.
    if (entries.empty() || (truncated && timeline.catching_up))
        return cut::Fail{"The recorder is still catching up on footage that queued on its way"};
    // The end asked for is never past the last entry's, so there is a selection to unwrap.
    auto selection = select_segments(entries, std::min(entries.back().span.end(), window_end)).value();
    // The buffer outlasts an outage, so the nearest footage may be of another match.
    if (!selection.overlaps_window(window_end)) return cut::Fail{"Nothing was recorded around the press"};
    return cut::Take{std::move(selection), truncated};
}

}  // namespace mavlix::core
