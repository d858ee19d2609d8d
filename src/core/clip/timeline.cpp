#include "core/clip/timeline.h"

#include "base/text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mavlix::core {
namespace {

constexpr char ts_sync_byte = 0x47;
constexpr Duration usual_segment = 5s;
constexpr Duration run_tolerance = 250ms;
// ffmpeg closes a hole of over 10 s in its input without a word. All that shows is that every file after it is late.
constexpr Duration hidden_stall = 8s;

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

/// Segments whose footage has no break, and how far their date-times are behind the clock.
struct Run {
    std::span<const Listed> segments;
    Duration shift;
};

Run last_run(std::span<const Listed> usable) {
    auto first = usable.end() - 1;
    auto shift = first->lag();
    for (; first != usable.begin(); --first) {
        const auto& earlier = *(first - 1);
        if (breaks_run(earlier, *first) || shift - earlier.lag() > hidden_stall) break;
        shift = std::min(shift, earlier.lag());
    }
    return {{first, usable.end()}, shift};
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

std::vector<TimelineEntry> plan_cut(std::span<const PlaylistSegment> playlist, std::span<const SegmentFile> files) {
    // In the playlist's order: the files' times would shuffle the footage once the clock has been put back.
    std::vector<Listed> usable;
    bool previous_usable = false;
    for (const auto& segment : playlist) {
        const auto file = std::ranges::find(files, segment.name, &SegmentFile::name);
        const bool is_usable = file != files.end() && file->first_byte == ts_sync_byte;
        if (is_usable) usable.push_back({segment, file->modified, previous_usable && !segment.discontinuity});
        previous_usable = is_usable;
    }

    std::vector<TimelineEntry> timeline;
    for (std::span<const Listed> rest = usable; !rest.empty();) {
        const auto [segments, shift] = last_run(rest);
        rest = rest.first(rest.size() - segments.size());
        auto at = timeline.begin();
        for (const auto& listed : segments)
            at = 1 + timeline.insert(
                         at, {listed.segment.name, {listed.start() + shift, listed.length()}, listed.continues});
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

    auto first = last;
    auto covered = window_end - last->span.start;
    while (covered < clip_length && first != timeline.begin()) covered += (--first)->span.length;

    const auto duration = std::min(covered, clip_length);
    return SegmentSelection{{first, last + 1}, {covered - duration, duration}, window_end};
}

}  // namespace mavlix::core
