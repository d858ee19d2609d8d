/*
 * Runs what a camera stream waits for as coroutines on the runtime's strand, and sends the
 * outcomes back through `report`. Timers and intervals sit in a map by kind, the segment watch in
 * a slot of its own, and the other requests in a task set. The answers carry the generation or
 * token of the request, so the receiver can tell a current answer from a stale one. The segment
 * watch differs: it writes arrival times straight into the shared arrivals and sends no event.
 */
#include "runtime/camera_tasks.h"

#include "host/folder_watch.h"
#include "runtime/stream_dir.h"

namespace mavlix::runtime {

namespace command = core::command;
namespace event = core::event;

void CameraTasks::carry_out(const command::StartTimer& timer) {
    // Replaces the entry of this kind, be it a timer or an interval, since both live in the same
    // map.
    timers_[timer.kind] = spawn(context_.strand, "timer", timer_task({timer.generation, timer.kind}, timer.delay));
}

void CameraTasks::carry_out(const command::StartInterval& interval) {
    timers_[interval.kind] =
        spawn(context_.strand, "interval", interval_task({interval.generation, interval.kind}, interval.period));
}

void CameraTasks::start(std::string name, Task<> task) {
    requests_.add(spawn(context_.strand, std::move(name), std::move(task)));
}

Task<> CameraTasks::timer_task(event::Timer event, Duration delay) const {
    // A delay of zero or less becomes 1 ms, so that an interval with no period still sleeps
    // between its events and does not spin.
    co_await sleep_for(std::max(delay, 1ms));
    co_await report(event);
}

Task<> CameraTasks::interval_task(event::Timer event, Duration period) const {
    // Counted from each delivery, so that the events of a busy runtime drift and do not pile up.
    for (;;) co_await timer_task(event, period);
}

Task<> CameraTasks::probe_task(command::ProbeCamera request) const {
    const auto has_profile = co_await context_.hooks.probe(port_, request.new_client, request.read_clock);
    // This tests whether the request went through, not its answer: a camera without a usable
    // profile is still reported as `Probed`, with false.
    if (!has_profile) co_return co_await report(event::RequestFailed{request.generation, has_profile.error()});
    co_await report(event::Probed{request.generation, *has_profile});
}

Task<> CameraTasks::stream_uris_task(command::FetchStreamUris request) const {
    const auto uris = co_await context_.hooks.stream_uris(port_);
    if (!uris) co_return co_await report(event::RequestFailed{request.generation, uris.error()});
    co_await report(event::StreamUris{request.generation, uris->main, uris->sub});
}

Task<> CameraTasks::sync_time_task(command::SyncCameraTime request) const {
    const auto clock = co_await context_.hooks.sync_time(port_);
    if (!clock) co_return co_await report(event::TimeSyncFailed{request.generation, clock.error()});
    co_await report(event::TimeSynced{request.generation, clock->previous_mode, clock->time_zone, clock->local_time});
}

void CameraTasks::carry_out(const command::WatchSegments& request) {
    segment_watch_ = spawn(context_.strand, "segment watch", watch_segments_task(request.arrivals));
}

Task<> CameraTasks::watch_segments_task(core::SharedArrivals arrivals) const {
    auto watch = host::FolderWatch::open(co_await this_strand, stream_dir(context_.config.hls_root, port_));
    std::string stopped = watch ? "" : watch.error();
    // A watch that did not open skips the loop and goes straight to the warning, with the reason
    // it gave. Otherwise the loop runs until `next` fails.
    while (watch) {
        const auto names = co_await watch->next();
        if (!names) {
            stopped = names.error();
            break;
        }
        // One reading dates the whole batch. The lock is taken after the wait and released at the
        // end of each round, so it is never held across a `co_await`.
        const auto now = monotonic_now();
        auto access = arrivals->lock();
        for (const auto& name : *names)
            if (is_segment(name)) access->saw(name, now);
    }
    // The scans still date each file, by the wall clock, a scan later.
    context_.log().warn("[RtspStream {}] The buffer is not watched, so its segments are dated by its listings: {}",
                        port_, stopped);
}

Task<> CameraTasks::scan_hls_task(command::ScanHls request) const {
    const auto directory = stream_dir(context_.config.hls_root, port_);
    auto scan = co_await blocking([&] { return scan_hls_dir(directory); });
    // Read after the listing is complete, so that the time taken is not earlier than the files it
    // lists.
    const auto taken_at = wall_now();
    co_await report(core::ProcEvent{request.token, event::HlsScanned{std::move(scan), taken_at}});
}

}  // namespace mavlix::runtime
