/*
 * Reads the input as a playlist, invents a file for each of its segments, and checks the timeline
 * planned from the two and the clips selected from it.
 */
#include "core/clip/timeline.h"
#include "fuzz.h"

#include <algorithm>
#include <cassert>

namespace mavlix {
namespace {

using namespace core;

void check_selection(std::span<const TimelineEntry> timeline, WallTime window_end) {
    const auto selection = select_segments(timeline, window_end);
    if (!selection) return;
    Duration joined{};
    for (const auto& entry : selection->entries) joined += entry.span.length;

    const auto [start, duration] = selection->planned;
    assert(!selection->entries.empty());
    // The planned clip must lie within the selected entries laid end to end, so its end is
    // compared with the sum of their lengths.
    assert(start >= 0s && duration >= 0s && duration <= clip_length && start + duration <= joined);
}

}  // namespace

void fuzz::check(std::string_view input) {
    constexpr auto start = from_unix_ms(1'741'944'413'000);
    const auto playlist = parse_playlist(input);

    std::vector<SegmentFile> files;
    // The files are stamped 5 s apart in playlist order: the first at the start, the third 10 s
    // later.
    for (const auto& segment : playlist) files.push_back({segment.name, start + 5s * std::ssize(files), 0x47});
    const auto [timeline, catching_up] = plan_cut(playlist, files);

    // Catching up must mean that at least one file was left out; otherwise each file has its
    // entry.
    assert(catching_up ? timeline.size() < files.size() : timeline.size() == files.size());
    for (const auto& entry : timeline) {
        const auto file = std::ranges::find(files, entry.name, &SegmentFile::name);
        assert(file != files.end() && entry.span.end() <= file->modified && "footage is filmed before it is written");
    }
    // The presses fall a minute before the first file's stamp, at it and a minute after; the last
    // check ends the window exactly where the timeline ends.
    for (const auto press : {-1min, 0min, 1min}) check_selection(timeline, start + press + clip_tail);
    if (!timeline.empty()) check_selection(timeline, timeline.back().span.end());
}

}  // namespace mavlix
