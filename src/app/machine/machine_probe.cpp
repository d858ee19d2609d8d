/*
 * Builds the machine record: it cleans the texts that came with the ffmpeg results, collects the
 * host's facts within a time limit, loads the station's id and logs the summary. Slow calls go
 * through `blocking`. When the facts do not come in time the record is still made, with default
 * facts in their place.
 */
#include "app/machine/machine_probe.h"

#include "app/machine/machine_id.h"
#include "base/channel.h"

namespace mavlix::app {
namespace {

constexpr auto read_limit = 10s;

// Takes the directory by value, since the caller may have stopped waiting and gone while the call
// still runs.
Task<> send_host_facts(std::filesystem::path directory, Sender<host::HostFacts> reply) {
    reply.try_send(co_await blocking([&] { return host::collect_host_facts(directory); }));
}

// In a task of its own, since a call that hangs can only be left behind.
Task<host::HostFacts> read_machine(const std::filesystem::path& directory, const Logger& log) {
    auto [reply, answer] = make_channel<host::HostFacts>(1);
    spawn(co_await this_strand, "host facts", send_host_facts(directory, std::move(reply)));
    // The limit ends the wait, not the reading itself.
    auto facts = co_await answer.next(monotonic_now() + read_limit);
    if (!facts) log.warn("[Machine] the machine could not be read within {} s", read_limit.count());
    co_return std::move(facts).value_or(host::HostFacts{});
}

}  // namespace

Task<MachineInfo> probe_machine(std::filesystem::path user_data_dir, core::FfmpegInfo ffmpeg,
                                core::EncoderProbeResult encoder, Logger log) {
    const auto home = host::home_directory().value_or("");
    // Done on this function's own copies before the record is built, so paths under the user's
    // home appear there with "~".
    if (ffmpeg.skipped) ffmpeg.skipped = sanitize_field(*ffmpeg.skipped, home);
    for (auto& failure : encoder.failures) failure.reason = sanitize_field(failure.reason, home);

    auto facts = co_await read_machine(user_data_dir, log);
    auto id = co_await blocking([&] { return load_machine_id(user_data_dir); });
    // `window` is left empty here; `MachineSlot::get` fills it in.
    MachineInfo machine{std::move(id), wall_now(), std::move(facts), std::move(ffmpeg), std::move(encoder)};
    log_machine_summary(log, machine);
    co_return machine;
}

}  // namespace mavlix::app
