/*
 * Turns the segments of an HLS playlist into one merged file with its measurements. The buffer is
 * looked at again and again until the decision is to take or to fail. The chosen entries are
 * grouped into recordings and joined by ffmpeg through a list file; then the audio is probed, and
 * the video of the merged file and of the last segment is measured. The arrivals are shared behind
 * a lock, which is not held while segments are read.
 */
#include "media/clip/merge.h"

#include "core/argv/clip_steps.h"
#include "core/argv/stream_processes.h"
#include "core/clip/cut_decision.h"
#include "host/file_time.h"
#include "host/files.h"

#include <fstream>

namespace mavlix::media {
namespace {

namespace fs = std::filesystem;

constexpr Duration concat_limit = 60s;
constexpr Duration frame_check_limit = 30s;

// Appends to the whole name and replaces no extension: "a.ts" with ".txt" gives "a.ts.txt".
fs::path with_suffix(fs::path path, std::string_view suffix) { return path += suffix; }

std::vector<core::SegmentFile> segment_files(const fs::path& hls_dir, std::span<const core::PlaylistSegment> playlist) {
    std::vector<core::SegmentFile> files;
    for (const auto& segment : playlist) {
        const auto path = hls_dir / segment.name;
        const auto modified = host::last_written(path);
        // A segment whose time cannot be read is left out here, though it stays in the playlist
        // that the decision also gets.
        if (!modified) continue;
        const auto head = host::read_file(path, 1).value_or("");
        // An empty or unreadable file has no first byte, which is told apart from a first byte of
        // zero.
        files.push_back({segment.name, *modified, head.empty() ? std::nullopt : std::optional{head.front()}});
    }
    return files;
}

/// What a segment says of its first pictures, from as little of its beginning as tells.
std::optional<core::OpeningPictures> read_opening_pictures(const fs::path& segment) {
    constexpr std::size_t step = 16 * 1024, longest_read = 4 * 1024 * 1024;
    std::ifstream file{segment, std::ios::binary};
    std::string head;
    // Grows the head by 16 KiB a turn, up to 4 MiB or 256 turns, and asks again over all of it. A
    // read that comes up short turns `file` false, which tells the parser that no more bytes will
    // follow. A file that does not open skips the loop.
    while (file && head.size() < longest_read) {
        const auto had = head.size();
        head.resize(had + step);
        file.read(head.data() + had, static_cast<std::streamsize>(step));
        head.resize(had + static_cast<std::size_t>(file.gcount()));
        if (auto opening = core::opening_pictures(head, !file)) return opening;
    }
    return std::nullopt;
}

/// Reads the first pictures of each file that came since the last look, without holding up the watch meanwhile.
void read_openings(const fs::path& hls_dir, std::span<const core::SegmentFile> files,
                   const core::SharedArrivals& arrivals) {
    std::vector<std::string_view> unread;
    // The lock lives as long as this loop, so it is free again before the slow reads. A file whose
    // opening could not be told stores nothing, and so is tried again at the next look.
    for (const auto access = arrivals->lock(); const auto& file : files)
        if (access->arrival(file.name) && !access->opening(file.name)) unread.push_back(file.name);
    std::vector<std::pair<std::string_view, core::OpeningPictures>> read;
    for (const auto name : unread)
        if (auto opening = read_opening_pictures(hls_dir / name)) read.emplace_back(name, std::move(*opening));
    auto access = arrivals->lock();
    for (auto& [name, opening] : read) access->read(name, std::move(opening));
}

/// Looks at the buffer, and asks what to do.
Result<core::CutDecision> look_at_buffer(const MergeRequest& request, bool wait_over) {
    const auto text = host::read_file(request.hls_dir / core::playlist_name);
    if (!text) return fail("HLS playlist not found");
    const auto playlist = core::parse_playlist(*text);
    const auto files = segment_files(request.hls_dir, playlist);
    const core::BufferLook look{playlist, files, moment_now(), wait_over};
    if (!request.arrivals) return core::decide_cut(look, nullptr, request.footage, request.press);
    read_openings(request.hls_dir, files, request.arrivals);
    // The temporary lock lasts to the end of this statement, so the decision is made under it.
    // `read_openings` has let go of its own by then.
    return core::decide_cut(look, &*request.arrivals->lock(), request.footage, request.press);
}

/// Waits for the recording to reach the window's end, and failing that settles for what there is.
Task<Result<core::MergedFootage>> choose_segments(const MergeRequest& request) {
    const auto deadline = monotonic_now() + request.wait_limit;
    for (;; co_await sleep_for(core::FootageWait::poll)) {
        // Taken before the look, so one more look is made after the deadline, and it knows that
        // the wait is over. With a wait limit of zero that is the first look. The loop has no
        // other end, so `decide_cut` must not answer Wait once it is told this.
        const bool wait_over = monotonic_now() >= deadline;
        auto decision = co_await blocking([&] { return look_at_buffer(request, wait_over); });
        if (!decision) co_return Failure{decision.error()};
        if (std::holds_alternative<core::cut::Wait>(*decision)) continue;
        if (auto* failed = std::get_if<core::cut::Fail>(&*decision)) co_return fail(std::move(failed->reason));
        auto& take = std::get<core::cut::Take>(*decision);
        co_return core::MergedFootage{
            .selection = std::move(take.selection), .merged_at = wall_now(), .truncated = take.truncated};
    }
}

/// The selected files, split where the recorder was restarted or a file is missing.
std::vector<core::argv::Recording> recordings(const fs::path& hls_dir, std::span<const core::TimelineEntry> entries) {
    std::vector<core::argv::Recording> recordings;
    for (const auto& entry : entries) {
        // Entries A, B and C, of which C does not continue B, give [A, B] and [C]. The first entry
        // opens a recording whatever it says, as `back()` below needs one.
        if (!entry.continues || recordings.empty()) recordings.emplace_back();
        // ffmpeg would read a relative path from the list's folder.
        recordings.back().push_back(fs::absolute(hls_dir / entry.name));
    }
    return recordings;
}

Task<Result<>> join_segments(const FfmpegRunner& ffmpeg, std::span<const core::argv::Recording> recordings,
                             const fs::path& output) {
    const auto list = with_suffix(output, ".txt");
    const auto written = co_await blocking([&] { return host::write_file(list, core::argv::concat_list(recordings)); });
    if (!written) co_return fail(written.error().message());

    const auto joined = co_await ffmpeg.run_ffmpeg(core::argv::concat_args(list, output), concat_limit);
    // Removed before the result is looked at, so the list goes after a failed run too.
    co_await remove_work_file(list);
    if (joined) co_return joined;
    // Matches the wording that `run_ffmpeg` gives a run over its limit: the two texts must change
    // together.
    if (joined.error().starts_with("timed out"))
        co_return fail("Merge operation timed out after {} seconds", concat_limit / 1s);
    co_return fail("ffmpeg merge {}", joined.error());
}

/// A camera's audio may have been switched on during the window.
Task<core::AudioAnswer> probe_footage_audio(const FfmpegRunner& ffmpeg,
                                            std::span<const core::argv::Recording> recordings) {
    // Needs at least one recording. The last file is asked only when the first is readable and has
    // no audio.
    const auto answer = co_await ffmpeg.probe_audio(recordings.front().front());
    if (answer != core::AudioAnswer::HasNone) co_return answer;
    co_return co_await ffmpeg.probe_audio(recordings.back().back());
}

/// The span of a file's video, reported beside `work_file`.
Task<std::optional<core::FileRange>> measure_video(const FfmpegRunner& ffmpeg, const fs::path& video,
                                                   const fs::path& work_file) {
    const auto report = with_suffix(work_file, ".crc");
    const auto checked = co_await ffmpeg.run_ffmpeg(core::argv::frame_check_args(video, report), frame_check_limit);
    // The report is read and removed even after a failed run, but its span counts only if the run
    // succeeded.
    const auto span = co_await blocking([&] { return core::framecrc_span(host::read_file(report).value_or("")); });
    co_await remove_work_file(report);
    co_return checked ? span : std::nullopt;
}

}  // namespace

Task<Result<core::MergedFootage>> merge_segments(const FfmpegRunner& ffmpeg, const MergeRequest& request) {
    auto footage = co_await choose_segments(request);
    if (!footage) co_return footage;

    const auto segments = recordings(request.hls_dir, footage->selection.entries);
    auto joined = co_await join_segments(ffmpeg, segments, request.merged_path);
    // Asked after a failed join as well, and its error then replaces ffmpeg's.
    if (const auto buffer = request.check_buffer(); !buffer) joined = buffer;
    if (!joined) {
        co_await remove_work_file(request.merged_path);
        co_return Failure{joined.error()};
    }
    footage->footage_audio = co_await probe_footage_audio(ffmpeg, segments);
    // Neither measurement can fail the merge: a span that cannot be had stays empty.
    footage->video_span = co_await measure_video(ffmpeg, request.merged_path, request.merged_path);
    // The suffix puts this report beside the merged file, as "a.ts.last.crc" for "a.ts", and not
    // in the HLS folder.
    footage->last_segment_span =
        co_await measure_video(ffmpeg, segments.back().back(), with_suffix(request.merged_path, ".last"));
    co_return footage;
}

// The path is taken by value, so that the coroutine's frame keeps it while the blocking work
// refers to it.
Task<bool> remove_work_file(fs::path path) {
    co_return co_await blocking([&] {
        std::error_code ignored;
        return fs::remove(path, ignored);
    });
}

}  // namespace mavlix::media
