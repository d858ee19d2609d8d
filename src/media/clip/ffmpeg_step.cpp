#include "media/clip/ffmpeg_step.h"

#include "base/text.h"
#include "core/argv/clip_steps.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace mavlix::media {
namespace {

constexpr Duration audio_probe_limit = 20s;

// ffmpeg's last lines say what went wrong.
constexpr std::size_t cause_lines = 10;

/// The version, build and libraries that ffmpeg names at the start of every run, and its counts of what it wrote.
bool tells_no_cause(std::string_view line) {
    return line.starts_with("ffmpeg version ") || line.starts_with("built with ") ||
           line.starts_with("configuration: ") || (line.starts_with("lib") && line.contains(" / ")) ||
           line.starts_with("frame=") || line.starts_with("size=") || line.contains("muxing overhead");
}

/// The last lines of a failed run, without the banner, the streams' description and the counts, which would push the
/// cause out of sight: once ffmpeg has said that it runs, only what it said after that.
std::vector<std::string> cause_of_failure(const std::vector<std::string>& stderr_tail) {
    const auto told_from = [&](std::vector<std::string>::const_iterator first) {
        std::vector<std::string> cause;
        std::copy_if(first, stderr_tail.end(), std::back_inserter(cause), std::not_fn(tells_no_cause));
        cause.erase(cause.begin(), cause.end() - std::min(cause.size(), cause_lines));
        return cause;
    };
    const auto running = std::ranges::find_if(
        stderr_tail, [](const std::string& line) { return line.starts_with("Press [q] to stop"); });
    if (running != stderr_tail.end())
        if (auto since = told_from(running + 1); !since.empty()) return since;
    return told_from(stderr_tail.begin());
}

/// Waiting for the end lets the caller remove what the child was writing.
Task<> kill_and_wait(ChildProc& child) {
    constexpr Duration limit = 8s;
    child.kill();
    co_await child.exit.next(monotonic_now() + limit);
}

}  // namespace

Task<Result<StepOutcome>> FfmpegRunner::run_to_end(core::argv::Arguments args, Duration limit) const {
    auto child = ChildProc::spawn(co_await this_strand, {.program = ffmpeg_, .args = std::move(args)}, tracker_);
    if (!child) co_return Failure{child.error()};

    StepOutcome outcome{.exit = co_await child->exit.next(monotonic_now() + limit)};
    if (!outcome.exit) {
        if (child->exit.ended()) co_return fail("process lost");
        co_await kill_and_wait(*child);
    }
    while (auto line = child->stderr_lines.try_next()) outcome.stderr_lines.push_back(std::move(*line));
    co_return outcome;
}

Task<Result<>> FfmpegRunner::run_ffmpeg(core::argv::Arguments args, Duration limit) const {
    const auto outcome = co_await run_to_end(std::move(args), limit);
    if (!outcome) co_return Failure{outcome.error()};
    const auto& exit = outcome->exit;
    if (!exit) co_return fail("timed out after {} seconds", limit / 1s);
    if (exit->code != 0)
        co_return fail("exited with code {}: {}", exit_code_text(exit->code),
                       join(cause_of_failure(exit->stderr_tail), "\n"));

    // When the disk fills under its last writes, ffmpeg 5 still exits with 0, and leaves a file that nothing can play.
    const auto lost_the_end = [](const std::string& line) { return line.contains("Error writing trailer"); };
    if (const auto line = std::ranges::find_if(exit->stderr_tail, lost_the_end); line != exit->stderr_tail.end())
        co_return Failure{*line};
    co_return Result<>{};
}

Task<core::AudioAnswer> FfmpegRunner::probe_audio(std::filesystem::path file) const {
    using enum core::AudioAnswer;
    const auto outcome = co_await run_to_end(core::argv::audio_probe_args(file), audio_probe_limit);
    if (!outcome || !outcome->exit) co_return Unreadable;

    const auto names_input = [](const std::string& line) { return line.starts_with("Input #"); };
    const auto names_audio = [](const std::string& line) {
        return line.contains("Stream #") && line.contains(": Audio:");
    };
    if (std::ranges::none_of(outcome->stderr_lines, names_input)) co_return Unreadable;
    co_return std::ranges::any_of(outcome->stderr_lines, names_audio) ? HasAudio : HasNone;
}

std::string exit_code_text(std::optional<int> code) { return code ? fmt::format("Some({})", *code) : "None"; }

}  // namespace mavlix::media
