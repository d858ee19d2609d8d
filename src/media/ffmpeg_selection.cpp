/*
 * Picks the ffmpeg to use and learns its version by running it. Only the bundled program has to
 * pass the probe; for a named one or the one on the search path, a failed probe just leaves the
 * version empty. The reason for passing over a bundled program travels with the final choice.
 */
#include "media/ffmpeg_selection.h"

#include "base/text.h"
#include "host/exit.h"
#include "media/children/child_proc.h"

#include <array>

namespace mavlix::media {
namespace {

using Version = std::optional<std::string>;

constexpr auto version_limit = 10s;
constexpr std::size_t longest_answer = 65'536;

Task<Result<Version>> read_version(ChildProc& child) {
    std::string answer;
    std::array<char, 4096> buffer{};
    // Output past the cap is still read and thrown away, because a child blocked on a full pipe
    // would never exit. The cap is tested before the append, so the answer can reach 65,535 +
    // 4,096 bytes.
    while (const auto count = co_await child.output->read_some(buffer))
        if (answer.size() < longest_answer) answer.append(buffer.data(), count);

    const auto exit = (co_await child.exit.next()).value_or(ExitInfo{});
    // An empty code also differs from 0, so an exit without one counts as a failure.
    if (exit.code != 0) {
        const auto code = static_cast<std::uint32_t>(exit.code.value_or(-1));
        co_return fail(child.stderr_lines.try_next().value_or(host::exit_status_text(code)));
    }
    co_return core::parse_ffmpeg_version(to_valid_utf8(answer));
}

Task<Version> version_if_it_runs(std::filesystem::path ffmpeg) {
    co_return (co_await probe_ffmpeg_version(std::move(ffmpeg))).value_or(std::nullopt);
}

}  // namespace

Task<Result<Version>> probe_ffmpeg_version(std::filesystem::path ffmpeg) {
    const SpawnSpec spec{.program = std::move(ffmpeg), .args = {"-version"}, .stdout_piped = true};
    auto child = ChildProc::spawn(co_await this_strand, spec);
    if (!child) co_return fail(child.error());
    // The limit spans both the reading and the wait for the exit, so a program that closes its
    // output but lingers fails too.
    const auto version = co_await with_timeout(version_limit, read_version(*child));
    co_return version.value_or(fail("no answer to -version within {} s", version_limit.count()));
}

Task<core::FfmpegInfo> select_ffmpeg(std::optional<std::string> named,
                                     std::optional<std::filesystem::path> program_dir) {
    if (named) co_return core::FfmpegInfo{*named, "env", co_await version_if_it_runs(*named)};

    const auto file_name = host::program_file_name("ffmpeg");
    std::optional<std::string> skipped;
    // A missing file leaves `skipped` empty; only one that is there and fails the probe is
    // reported.
    if (std::error_code error; program_dir && std::filesystem::is_regular_file(*program_dir / file_name, error)) {
        const auto bundled = *program_dir / file_name;
        const auto version = co_await probe_ffmpeg_version(bundled);
        if (version) co_return core::FfmpegInfo{bundled, "bundled", *version};

        // The loader's own complaints already begin with the path.
        const auto label = fmt::format("{}: ", bundled.string());
        skipped = version.error().starts_with(label) ? version.error() : label + version.error();
    }
    co_return core::FfmpegInfo{file_name, "system", co_await version_if_it_runs(file_name), skipped};
}

}  // namespace mavlix::media
