#include "core/clip/timeline.h"

#include "base/text.h"
#include "core/argv/stream_processes.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <utility>

namespace mavlix::core {
namespace {

constexpr char ts_sync_byte = 0x47;
// What a segment without a duration is taken to last.
constexpr Duration usual_segment = recorder_segment;
// How far apart the playlist's date-times of two files of one recording may be.
constexpr Duration run_tolerance = 250ms;

// The one statement of how footage is placed, and of what that assumes.
//
// A file's footage is what its own timestamps say it holds: its duration in the playlist. When it came is observed,
// not inferred: the station sees each file the moment that the recorder renames it, whole, into the buffer, on the
// monotonic clock (`SegmentArrivals`). Footage is placed by when its files came, and spaced by the camera's timestamps
// only where the two agree:
// - A file comes once the key frame after its footage has come, give or take the hub's beat (`hub_beat`) and the
//   watch's wake-up, a few milliseconds: so however rarely or unevenly a camera sends, and however long it sends
//   nothing, each file comes as long after the one before as it plays, and is as late as the one before. Files
//   within `on_time_tolerance` of each other's lateness came alike; the tolerance is four times the grain of the
//   observation, the hub's beat, to spare a busy machine.
// - That key frame reaches the recorder only once the `pictures_held` pictures after it have begun to come: ffmpeg
//   hands a picture of H.264 on only as the next one begins, at the recast's reader of the camera's stream and again
//   at the recorder's reader of the recast's. A file therefore comes as long after its footage as the next file's
//   first pictures last: two frames' length for most cameras, seconds for one that sends rarely. A cut reads those
//   once from each file that came (`OpeningPictures`). Where the files that tell it have not come yet, as for the
//   newest, the pace of the last one read is taken to go on; only a file whose hold is told pins its run to the
//   clock. A hold over `longest_plain_segment` is a leap of the timestamps, not a pace, and is left out.
// - Files grow later only where footage was held up on its way, where the recorder's input had a hole that ffmpeg
//   closed without marking it, or where the camera's timestamps leapt back. Only held-up footage then comes faster
//   than it plays, until it has caught up: that is what tells a queue from a camera that sends rarely or stalls.
// - The recorder cuts at the first key frame after `recorder_segment`, so a file plays as long as the camera's key
//   frames are apart, however long that is. A file that plays longer than `longest_plain_segment`, and came sooner
//   than it plays by more than the tolerance, holds a leap of the camera's timestamps.
// - Footage that queued while the station stood still comes faster than it plays, by 1.05 to 10 times on the links
//   that cameras have: each file is less late than the one before, by 5% to 90% of its length. A camera whose clock
//   is 1% fast looks the same at 1%, so a queue is told from `slowest_catch_up` on, by a line through the files of
//   `catch_up_fit_span` of footage, which evens out the scatter of their lateness.
// - Footage that was held up and has come evenly since may still be catching up at that slowest rate, until it has
//   come so for `long_enough_to_tell`: the tolerance, at that rate.
// - A recorder has caught up once its files have come on time for long enough that, at the rate they were catching
//   up, they would have left the tolerance twice over, and for `caught_up_span` at least.
// - A recorder's start puts some 3 s into its first files: no queue is told by less than `start_excess`.
constexpr std::size_t pictures_held = 2;
static_assert(pictures_held <= OpeningPictures::told, "one file tells the hold of the file before it");
constexpr Duration on_time_tolerance = 1s;
constexpr Duration longest_plain_segment = 6s;
constexpr double slowest_catch_up = 0.04;  // of lateness lost for each second of footage
constexpr Duration catch_up_fit_span = 40s;
constexpr Duration long_enough_to_tell = std::chrono::round<Duration>(on_time_tolerance / slowest_catch_up);
constexpr Duration caught_up_span = 6s;
constexpr Duration start_excess = 4s;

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
    WallTime modified;  ///< When its footage had come: the file itself came later, by the hold.
    bool continues;
    std::optional<OpeningPictures> opening;
    bool held_as_told = false;  ///< The files after it told how long it was held.

    Duration length() const { return segment.duration.value_or(usual_segment); }
    WallTime start() const { return segment.program_date_time.value_or(modified - length()); }
    WallTime end() const { return start() + length(); }
    Duration lag() const { return modified - end(); }
};

bool breaks_run(const Listed& earlier, const Listed& later) {
    return !earlier.segment.program_date_time || !later.segment.program_date_time || later.segment.discontinuity ||
           std::chrono::abs(later.start() - earlier.end()) > run_tolerance;
}

/// How far the camera's timestamps leapt ahead in the later file: it plays longer than the time its footage took.
std::optional<Duration> leap(const Listed& earlier, const Listed& later) {
    const Duration arrival = later.modified - earlier.modified;
    const bool leapt = later.length() > longest_plain_segment && later.length() - arrival > on_time_tolerance;
    return leapt ? std::optional{later.length() - std::max(arrival, 0ms)} : std::nullopt;
}

/// Lateness lost for each second of footage, by a least-squares line through the files' write times.
double catch_up_rate(std::span<const Listed> stretch) {
    const auto seconds = [&](WallTime time) { return to_seconds(time - stretch.front().end()); };
    double mean_end = 0, mean_written = 0;
    for (const auto& listed : stretch) {
        mean_end += seconds(listed.end()) / static_cast<double>(stretch.size());
        mean_written += seconds(listed.modified) / static_cast<double>(stretch.size());
    }
    double covariance = 0, variance = 0;
    for (const auto& listed : stretch) {
        covariance += (seconds(listed.end()) - mean_end) * (seconds(listed.modified) - mean_written);
        variance += (seconds(listed.end()) - mean_end) * (seconds(listed.end()) - mean_end);
    }
    return variance > 0 ? 1 - covariance / variance : 0;
}

enum class Verdict { OnTime, CatchingUp, TooSoonToTell };

/// Whether the newest files of a stretch have come on time for long enough to tell, rather than faster than they
/// play: the recorder is then no longer working through footage that queued on its way. Files that all came alike
/// tell it once they hold `even_for` of footage, and files less late than `excused` by more are not told by.
Verdict judge(std::span<const Listed> stretch, Duration even_for, Duration excused) {
    auto tail = stretch.end() - 1;
    auto least = tail->lag();
    for (; tail != stretch.begin() && (tail - 1)->lag() <= least + on_time_tolerance; --tail)
        least = std::min(least, (tail - 1)->lag());
    const auto on_time_for = stretch.back().end() - tail->start();
    if (tail == stretch.begin()) return on_time_for >= even_for ? Verdict::OnTime : Verdict::TooSoonToTell;
    if (std::ranges::max(stretch, {}, &Listed::lag).lag() - least <= excused) return Verdict::OnTime;

    // Footage that came in a burst may still be catching up, more slowly, within the tolerance: a line through five
    // files tells, as their scatter evens out.
    const std::span<const Listed> on_time{tail, stretch.end()};
    constexpr std::size_t fewest_to_tell = 5;
    if (on_time.size() < fewest_to_tell || catch_up_rate(on_time) >= slowest_catch_up) return Verdict::CatchingUp;
    auto fit = tail;
    while (fit != stretch.begin() && tail->end() - (fit - 1)->start() <= catch_up_fit_span) --fit;
    const auto rate = catch_up_rate({fit, tail + 1});
    if (rate < slowest_catch_up) return Verdict::OnTime;
    const auto needed = std::chrono::round<Duration>(2 * on_time_tolerance / rate);
    return on_time_for >= std::max(caught_up_span, needed) ? Verdict::OnTime : Verdict::CatchingUp;
}

/// Segments whose footage has no break, and how far their date-times are behind the clock: none while that cannot be
/// told yet, as the footage is still catching up.
struct Run {
    std::span<const Listed> segments;
    std::optional<Duration> shift;
    bool catching_up = false;  ///< Its newest footage is still coming faster than it plays.
};

/// How far a run's footage is behind the clock: as far as its promptest file whose hold was told, if any.
Duration pin(std::span<const Listed> run) {
    auto known = run | std::views::filter(&Listed::held_as_told);
    return std::ranges::empty(known) ? std::ranges::min(run, {}, &Listed::lag).lag()
                                     : std::ranges::min(known, {}, &Listed::lag).lag();
}

/// The newest run, back to where the recorder was restarted, the camera's timestamps leapt, or the footage was held
/// up for good: ffmpeg closes a hole of over 10 s in its input without a word, and timestamps that stood still for a
/// while look the same. Footage that queued is held up too, but until it has caught up it comes ever less late, and
/// it is placed as the files before the queue were. It is pinned by its promptest file.
Run last_run(std::span<const Listed> usable) {
    auto first = usable.end() - 1;
    while (first != usable.begin() && !breaks_run(*(first - 1), *first) && !leap(*(first - 1), *first)) --first;
    auto promptest = usable.end() - 1;
    bool queued = false;
    for (auto later = usable.end() - 1; later != first; --later) {
        const auto earlier = later - 1;
        if (earlier->lag() < promptest->lag() - on_time_tolerance) {
            // Held up: footage that queued, unless it does not catch up.
            const std::span<const Listed> held_up{later, usable.end()};
            const auto verdict = judge(held_up, long_enough_to_tell, 0s);
            if (verdict == Verdict::OnTime) return {held_up, pin(held_up)};
            if (verdict == Verdict::TooSoonToTell) return {held_up, std::nullopt, true};
            queued = true;
        }
        if (earlier->lag() < promptest->lag()) promptest = earlier;
    }
    const std::span<const Listed> run{first, usable.end()};
    // Queued footage whose files from before the queue have left the playlist.
    const bool still_queued =
        promptest->lag() > run.back().lag() - on_time_tolerance && judge(run, 0s, start_excess) == Verdict::CatchingUp;
    return {run, still_queued ? std::nullopt : std::optional{pin(run)}, queued || still_queued};
}

struct Hold {
    Duration time;
    bool told;  ///< By the files themselves, rather than by the pace of the last of them.
};

/// How long the readers held back the file before `after`: from the first picture of `after` to the one that they
/// waited for, in the files that follow on. Where those end, or one was not read, the pace of the last read goes on.
std::optional<Hold> hold_before(std::span<const Listed> after) {
    Duration time = 0ms;
    std::size_t still = pictures_held;
    const Listed* last_read = nullptr;
    for (const auto& file : after) {
        if (!file.opening || (&file != &after.front() && !file.continues)) break;
        const auto& later = file.opening->later;
        if (still <= later.size()) return Hold{time + (still == 0 ? 0ms : later[still - 1]), true};
        time += file.length();
        still -= later.size() + 1;  // all of its pictures
        last_read = &file;
    }
    if (!last_read) return std::nullopt;
    const auto pictures = static_cast<std::int64_t>(last_read->opening->later.size() + 1);
    return Hold{time + static_cast<std::int64_t>(still) * last_read->length() / pictures, false};
}

/// Dates each file's footage by when it had come, from when the file came.
void hold_back(std::span<Listed> usable) {
    for (std::size_t file = 0; file < usable.size(); ++file) {
        const bool followed = file + 1 < usable.size() && usable[file + 1].continues;
        auto hold = followed ? hold_before(usable.subspan(file + 1)) : std::nullopt;
        // The newest, or the last before a restart: its own pace goes on.
        if (!hold)
            hold = hold_before(usable.subspan(file, 1)).transform([](Hold own) { return Hold{own.time, false}; });
        if (!hold || hold->time > longest_plain_segment) continue;
        usable[file].modified -= hold->time;
        usable[file].held_as_told = hold->told;
    }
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
        if (is_usable)
            usable.push_back({segment, file->modified, previous_usable && !segment.discontinuity, file->opening});
        previous_usable = is_usable;
    }
    hold_back(usable);

    Timeline timeline;
    for (std::span<const Listed> rest = usable; !rest.empty();) {
        const auto [segments, shift, catching_up] = last_run(rest);
        rest = rest.first(rest.size() - segments.size());
        timeline.catching_up = timeline.catching_up || catching_up;
        if (!shift) continue;
        auto at = timeline.entries.begin();
        for (const auto& listed : segments) {
            TimelineEntry entry{listed.segment.name, {listed.start() + *shift, listed.length()}, listed.continues};
            // A file that holds a leap lasted as long as its footage took to come.
            const bool first_after_leap =
                &listed == &segments.front() && !rest.empty() && !breaks_run(rest.back(), listed);
            if (const auto leapt = first_after_leap ? leap(rest.back(), listed) : std::nullopt) {
                entry.span = {entry.span.start + *leapt, entry.span.length - *leapt};
                entry.leap = *leapt;
            }
            at = 1 + timeline.entries.insert(at, std::move(entry));
        }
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
