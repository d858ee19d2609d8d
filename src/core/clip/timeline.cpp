#include "core/clip/timeline.h"

#include "base/text.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <utility>

namespace mavlix::core {
namespace {

constexpr char ts_sync_byte = 0x47;
constexpr Duration usual_segment = 5s;
constexpr Duration run_tolerance = 250ms;
// ffmpeg closes a hole of over 10 s in its input without a word. All that shows is that every file after it is late.
constexpr Duration hidden_stall = 8s;
// How much footage before the newest file tells whether the files come faster than it plays, and by how much their
// lateness must then have fallen: more than a recorder's start puts into its first files (about 3 s), or a busy
// machine holds a file up by.
constexpr Duration catch_up_span = 20s;
constexpr Duration catch_up_margin = 5s;
// A recorder has caught up once this much footage has come on time, give or take this much.
constexpr Duration caught_up_span = 6s;
constexpr Duration on_time_tolerance = 1s;

std::optional<std::string_view> tag_value(std::string_view line, std::string_view tag) {
    if (!line.starts_with(tag)) return std::nullopt;
    return trim(line.substr(tag.size()));
}

std::optional<Duration> parse_segment_duration(std::string_view value) {
    constexpr double absurd_seconds = 1e9;
    const auto seconds = parse_double(value.substr(0, value.find(',')));
    if (!seconds || !(*seconds >= 0 && *seconds < absurd_seconds)) return std::nullopt;
    return Duration{std::llround(*seconds * 1000)};
}

/// A usable segment, by the playlist's clock and the disk's.
struct Listed {
    PlaylistSegment segment;
    WallTime modified;
    bool continues;

    Duration length() const { return segment.duration.value_or(usual_segment); }
    WallTime start() const { return segment.program_date_time.value_or(modified - length()); }
    WallTime end() const { return start() + length(); }
    Duration lag() const { return modified - end(); }
};

bool breaks_run(const Listed& earlier, const Listed& later) {
    return !earlier.segment.program_date_time || !later.segment.program_date_time || later.segment.discontinuity ||
           std::chrono::abs(later.start() - earlier.end()) > run_tolerance;
}

/// Segments whose footage has no break, and how far their date-times are behind the clock: none while that cannot be
/// told yet.
struct Run {
    std::span<const Listed> segments;
    std::optional<Duration> shift;
};

/// Whether the newest file came faster than its footage plays: the recorder is working through footage that queued on
/// its way, as while the station stood still, and each file is less late than the one before. Files dated by a clock
/// that has since been put back say nothing of that.
bool catching_up(std::span<const Listed> unbroken) {
    const auto& newest = unbroken.back();
    auto latest = newest.lag();
    for (const auto& listed : unbroken | std::views::reverse) {
        if (listed.end() < newest.start() - catch_up_span) break;
        if (listed.modified <= newest.modified) latest = std::max(latest, listed.lag());
    }
    return latest - newest.lag() > catch_up_margin;
}

/// Footage that queued is as late as the files written before it fell behind, and as those that came on time once the
/// recorder had caught up. Until either is listed, its lateness shows only how far the recorder is behind.
Run queued_run(std::span<const Listed> unbroken) {
    const auto promptest = std::ranges::min_element(unbroken, {}, &Listed::lag);
    const auto lateness = [&](const Listed& listed) { return listed.lag() - promptest->lag(); };
    const bool fell_behind_after = std::ranges::any_of(
        promptest + 1, unbroken.end(), [&](const Listed& later) { return lateness(later) > hidden_stall; });
    const auto late = std::ranges::find_if(unbroken | std::views::reverse,
                                           [&](const Listed& listed) { return lateness(listed) > on_time_tolerance; });
    const std::span<const Listed> on_time{late.base(), unbroken.end()};
    const bool caught_up = !on_time.empty() && on_time.back().end() - on_time.front().start() >= caught_up_span;
    return {unbroken, fell_behind_after || caught_up ? std::optional{promptest->lag()} : std::nullopt};
}

/// Live footage is pinned by its promptest file, back to where every later file is far later: a hidden stall.
Run live_run(std::span<const Listed> unbroken) {
    auto first = unbroken.end() - 1;
    auto shift = first->lag();
    for (; first != unbroken.begin() && shift - (first - 1)->lag() <= hidden_stall; --first)
        shift = std::min(shift, (first - 1)->lag());
    return {{first, unbroken.end()}, shift};
}

Run last_run(std::span<const Listed> usable) {
    auto first = usable.end() - 1;
    while (first != usable.begin() && !breaks_run(*(first - 1), *first)) --first;
    const std::span<const Listed> unbroken{first, usable.end()};
    return catching_up(unbroken) ? queued_run(unbroken) : live_run(unbroken);
}

}  // namespace

std::vector<PlaylistSegment> parse_playlist(std::string_view text) {
    std::vector<PlaylistSegment> segments;
    PlaylistSegment next;
    for (const auto line : split_lines(text)) {
        if (const auto duration = tag_value(line, "#EXTINF:")) {
            next.duration = parse_segment_duration(*duration);
        } else if (const auto date_time = tag_value(line, "#EXT-X-PROGRAM-DATE-TIME:")) {
            next.program_date_time = parse_iso_timestamp(*date_time);
        } else if (line == "#EXT-X-DISCONTINUITY") {
            next.discontinuity = true;
        } else if (line.ends_with(".ts")) {
            next.name = line;
            segments.push_back(std::exchange(next, {}));
        }
    }
    return segments;
}

Timeline plan_cut(std::span<const PlaylistSegment> playlist, std::span<const SegmentFile> files) {
    // In the playlist's order: the files' times would shuffle the footage once the clock has been put back.
    std::vector<Listed> usable;
    bool previous_usable = false;
    for (const auto& segment : playlist) {
        const auto file = std::ranges::find(files, segment.name, &SegmentFile::name);
        const bool is_usable = file != files.end() && file->first_byte == ts_sync_byte;
        if (is_usable) usable.push_back({segment, file->modified, previous_usable && !segment.discontinuity});
        previous_usable = is_usable;
    }

    Timeline timeline;
    for (std::span<const Listed> rest = usable; !rest.empty();) {
        const auto [segments, shift] = last_run(rest);
        rest = rest.first(rest.size() - segments.size());
        timeline.catching_up = timeline.catching_up || !shift;
        if (!shift) continue;
        auto at = timeline.entries.begin();
        for (const auto& listed : segments)
            at = 1 + timeline.entries.insert(
                         at, {listed.segment.name, {listed.start() + *shift, listed.length()}, listed.continues});
    }
    return timeline;
}

std::optional<SegmentSelection> select_segments(std::span<const TimelineEntry> timeline, WallTime window_end) {
    if (timeline.empty() || timeline.back().span.end() < window_end) return std::nullopt;

    auto last = std::ranges::find_if(timeline, [&](const auto& entry) { return entry.span.end() >= window_end; });
    if (last->span.start >= window_end) {
        if (last != timeline.begin()) --last;
        window_end = last->span.end();
    }

    // A gap is not counted, so a clip across a restart is whole; but footage that ended before the window, as before
    // an outage, is of another moment.
    auto first = last;
    auto covered = window_end - last->span.start;
    while (covered < clip_length && first != timeline.begin() && (first - 1)->span.end() > window_end - clip_length)
        covered += (--first)->span.length;

    const auto duration = std::min(covered, clip_length);
    return SegmentSelection{{first, last + 1}, {covered - duration, duration}, window_end};
}

}  // namespace mavlix::core
