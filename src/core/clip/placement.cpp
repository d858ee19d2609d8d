/*
 * Measures where the video lies in a file from ffmpeg's framecrc text, and places the clip by
 * counting back from the video's end, or as planned where nothing was measured. From a clip's
 * range, `commentary_spans` works back to the times of capture, and `segment_range` words the log.
 * Nothing is kept between calls, but `place_clip` and `segment_range` read the selection's last
 * entry, so it must not be empty.
 */
#include "core/clip/placement.h"

#include "base/text.h"
#include "core/durations.h"
#include "core/stream/command_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mavlix::core {
namespace {

/// Milliseconds per tick, from a fraction of a second such as "1/90000".
std::optional<double> parse_time_base(std::string_view text) {
    const auto parts = split(trim(text), '/');
    if (parts.size() != 2) return std::nullopt;
    const auto numerator = parse_integer<std::uint32_t>(parts[0]);
    const auto denominator = parse_integer<std::uint32_t>(parts[1]);
    // An unreadable denominator counts as 0 here, so one test keeps both cases from the division.
    if (!numerator || denominator.value_or(0) == 0) return std::nullopt;
    return 1000.0 * *numerator / *denominator;
}

}  // namespace

std::optional<FileRange> framecrc_span(std::string_view text) {
    constexpr std::string_view time_base_tag = "#tb 0:";
    std::optional<double> tick_ms;
    // The extremes start crossed, so a text without a usable packet leaves `end` below `first` and
    // gives no span.
    auto first = std::numeric_limits<std::int64_t>::max();
    auto end = std::numeric_limits<std::int64_t>::min();
    for (const auto line : split_lines(text)) {
        if (line.starts_with(time_base_tag)) tick_ms = parse_time_base(line.substr(time_base_tag.size()));
        // Stream, decoding time, presentation time, duration, and more.
        const auto fields = split(line, ',');
        if (fields.size() < 4 || fields[0] != "0") continue;
        const auto time = parse_integer<std::int64_t>(trim(fields[2]));
        const auto duration = parse_integer<std::int64_t>(trim(fields[3]));
        // The lowest number is how ffmpeg writes that a packet has no time.
        if (!time || !duration || time == std::numeric_limits<std::int64_t>::min()) continue;
        // Packets are listed in decoding order, where presentation times may step back, so neither
        // the first nor the last line can be trusted to bound the span.
        first = std::min(first, *time);
        end = std::max(end, *time + *duration);
    }
    if (!tick_ms || end < first) return std::nullopt;

    const auto to_duration = [&](std::int64_t ticks) {
        return Duration{std::llround(std::max(static_cast<double>(ticks) * *tick_ms, 0.0))};
    };
    // At 1/90000, ticks 3000 to 9000 become 33 ms and 100 ms, so the length is 67 ms: taking it
    // from the rounded ends keeps `end()` exact.
    return FileRange{to_duration(first), to_duration(end) - to_duration(first)};
}

FileRange place_clip(const MergedFootage& footage) {
    const auto& selection = footage.selection;
    if (!footage.video_span) return selection.planned;
    const auto& last = selection.entries.back();
    // The span of an entry with a leap was shortened by it, but the file still plays the whole,
    // which is what its measured video compares with.
    const auto recorded = last.span.length + last.leap;
    // A segment of 2000 ms whose own video measures 1960 ms adds 40 ms; a video longer than its
    // segment adds nothing.
    const auto after_last_frame =
        footage.last_segment_span ? std::max(recorded - footage.last_segment_span->duration, Duration{0}) : 0ms;
    const auto end = footage.video_span->end() + after_last_frame - elapsed(selection.window_end, last.span.end());
    // A video shorter than `clip_length` gives a shorter clip, which starts at the first frame.
    const auto start = std::max(end - clip_length, footage.video_span->start);
    return end > start ? FileRange{start, end - start} : selection.planned;
}

std::vector<FootageSpan> commentary_spans(const SegmentSelection& selection, FileRange clip) {
    std::vector<FootageSpan> spans;
    // Counts down from the clip's end in the file, not from its length, since the spans cover the
    // file from its beginning. What the segments leave over goes to the earliest: with 50 s needed
    // and 49.8 s found, it starts 200 ms sooner, so the lengths still add up.
    auto need = clip.end();
    for (auto entry = selection.entries.rbegin(); entry != selection.entries.rend(); ++entry) {
        const auto end = std::min(entry->span.end(), selection.window_end);
        const auto length = std::min(end - entry->span.start, need);
        // Skips an entry that starts at or after the window's end, and those left once the need is
        // met.
        if (length <= 0ms) continue;
        spans.insert(spans.begin(), {end - length, length});
        need -= length;
    }
    // The file may be a little longer than its segments claim.
    if (!spans.empty()) spans.front() = {spans.front().start - need, spans.front().length + need};
    return spans;
}

std::vector<LogLine> segment_range(std::uint16_t port, const MergedFootage& footage, FileRange clip, WallTime press) {
    const auto& entries = footage.selection.entries;
    // Negative when the footage ends before the press. With a reach of 1.5 s, a clip of 45.85 s is
    // logged as -44.35 s to +1.50 s.
    const auto reach = footage.selection.window_end - press;
    std::vector<LogLine> lines{
        {LogLevel::Info, fmt::format("Segment range: {} to {}", entries.front().name, entries.back().name)},
        stream_line(
            LogLevel::Info, port,
            fmt::format("Clip window: {:+.2f} s to {:+.2f} s from the press, cut after {:.2f} s",
                        to_seconds(reach - clip.duration), to_seconds(reach), to_seconds(footage.merged_at - press))),
    };
    // The clip is still made of its own moment, but holds that much less footage than it lasts, or ends that early.
    constexpr Duration longest_unremarked_shortfall = 2s;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        const auto place = to_seconds(entry->span.start - press);
        if (entry != entries.begin() && entry->span.start - (entry - 1)->span.end() > longest_unremarked_shortfall) {
            lines.push_back(stream_line(LogLevel::Warn, port,
                                        fmt::format("The clip's footage has a hole of {:.1f} s, up to {:+.2f} s from "
                                                    "the press",
                                                    to_seconds(entry->span.start - (entry - 1)->span.end()), place)));
        }
        if (entry->leap > 0ms) {
            lines.push_back(stream_line(LogLevel::Warn, port,
                                        fmt::format("At {:+.2f} s from the press the camera's timestamps jumped by "
                                                    "{:.1f} s, which the clip skips",
                                                    place, to_seconds(entry->leap))));
        }
    }
    // The limit counts from the window's end, 1.5 s after the press, so this speaks only when the
    // footage ends over 0.5 s before the press, and the figure logged is positive.
    if (press + clip_tail - footage.selection.window_end > longest_unremarked_shortfall) {
        lines.push_back(stream_line(LogLevel::Warn, port,
                                    fmt::format("The clip's footage ends {:.1f} s before the press",
                                                to_seconds(press - footage.selection.window_end))));
    }
    if (footage.truncated) {
        lines.push_back(stream_line(
            LogLevel::Warn, port,
            fmt::format("Clip ends early: the footage reached only {:.2f} s from the press", to_seconds(reach))));
    }
    return lines;
}

}  // namespace mavlix::core
