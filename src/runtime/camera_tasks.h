/*
 * Turns the commands of one camera into running tasks, with one `carry_out` overload for each
 * command type. The runtime's dispatcher finds these overloads by a concept, so a new public
 * overload is enough to route a command here. The same command must not be accepted by
 * `ProcessGroup` too, or the dispatch becomes ambiguous and does not compile.
 */
#pragma once

#include "base/task_set.h"
#include "core/stream/runtime_command.h"
#include "runtime/runtime_context.h"

#include <map>

namespace mavlix::runtime {

/// The timers, camera requests and scans that one camera stream waits for. Each answers with a `CameraEvent`.
/// They go with their camera, so that no late answer is taken for that of its successor.
class CameraTasks {
public:
    CameraTasks(RuntimeContext& context, std::uint16_t port) : context_{context}, port_{port} {}
    // The running tasks are member coroutines that hold `this`, so the object must stay where it
    // was made. Deleting the copies rules out moves as well.
    CameraTasks(const CameraTasks&) = delete;
    CameraTasks& operator=(const CameraTasks&) = delete;

    void carry_out(const core::command::StartTimer& timer);
    void carry_out(const core::command::StartInterval& interval);
    // Also ends an interval of that kind. Does nothing if none is running.
    void carry_out(const core::command::CancelTimer& timer) { timers_.erase(timer.kind); }
    void carry_out(const core::command::ProbeCamera& request) { start("camera probe", probe_task(request)); }
    void carry_out(const core::command::FetchStreamUris& request) { start("stream uris", stream_uris_task(request)); }
    void carry_out(const core::command::SyncCameraTime& request) { start("camera time", sync_time_task(request)); }
    void carry_out(const core::command::ScanHls& request) { start("buffer scan", scan_hls_task(request)); }
    void carry_out(const core::command::WatchSegments& request);

private:
    void start(std::string name, Task<> task);
    Task<> report(core::CameraEvent event) const { return context_.handle.send(CameraEvent{port_, std::move(event)}); }

    Task<> timer_task(core::event::Timer event, Duration delay) const;
    Task<> interval_task(core::event::Timer event, Duration period) const;
    Task<> probe_task(core::command::ProbeCamera request) const;
    Task<> stream_uris_task(core::command::FetchStreamUris request) const;
    Task<> sync_time_task(core::command::SyncCameraTime request) const;
    Task<> scan_hls_task(core::command::ScanHls request) const;
    Task<> watch_segments_task(core::SharedArrivals arrivals) const;

    RuntimeContext& context_;
    std::uint16_t port_;
    // At most one entry for each kind, and the tasks are declared after the context and port that
    // they read, so they are destroyed first.
    std::map<core::TimerKind, ScopedTask> timers_;
    ScopedTask segment_watch_;
    // Requests do not replace each other: two of the same kind may run side by side.
    TaskSet requests_;
};

}  // namespace mavlix::runtime
